// The collection screen: creation, the marble tiles, selection, the palette and the frame
// tick.
#include "game/collection/MarbleManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarblePicture.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

void wire(engine::Button* button, std::function<void()> fn) {
    if (button) button->onClick.addListener(std::move(fn));
}

}  // namespace

void MarbleManager::onCreate() {
    if (gameObject().activeInHierarchy()) setUp();
}

void MarbleManager::onStart() {
    if (!setUp_) setUp();
}

void MarbleManager::setUp() {
    setUp_ = true;
    LoadRewardedAd();
    racingMarblesManager = scriptReference ? scriptReference->getComponent<RacingMarblesManager>() : nullptr;
    selectedColorString = kMarblePalette[0];
    SelectColor(selectedColorString);
    marbles = *SaveSystem::LoadMarbles();
    LoadMarbleObjects();
    LoadColorMarbles();
    wire(addButton, [this] { HandleAddButtonClick(); });
    wire(saveButton, [this] { HandleSaveButtonClick(); });
    wire(deleteButton, [this] { HandleDeleteButtonClick(); });
    wire(resetButton, [this] { HandleResetButtonClick(); });
    wire(backButton, [this] { HandleBackButtonClick(); });
    wire(uploadImageButton, [this] { OnImageButtonClick(); });
    wire(editButton, [this] { HandleEditButtonClick(); });
    // A new name is a new question: the refusal of the last one no longer applies.
    if (bigMarbleNameInputField)
        bigMarbleNameInputField->onValueChanged.addListener([this](const std::string&) {
            if (nameTakenMessage) nameTakenMessage->gameObject().setActive(false);
        });
    if (nameTakenMessage) nameTakenMessage->gameObject().setActive(false);
    if (AdScreen) AdScreen->setActive(false);
    if (!marbles.empty()) SelectMarble(marbles.front());
}

void MarbleManager::LoadMarbleObjects() {
    if (marbleContainer)
        for (engine::GameObject* child : marbleContainer->children()) {
            // Gone from the list at once, so that the new tiles are the only ones laid out.
            child->setActive(false);
            scene().destroy(*child);
        }
    tileMap_.clear();
    if (!marbleContainer || !marbleTileTemplate) return;
    for (const MarbleRef& marble : marbles) {
        engine::GameObject& tile = scene().instantiate(marbleTileTemplate, marbleContainer);
        tile.setName(marble->name);
        // The handler comes before the look, so that a tile whose look fails still responds.
        tile.addComponent<engine::PointerPressHandler>([this, marble] { SelectMarble(marble); });
        ApplyMarbleLook(*marble, tile);
        tileMap_[marble] = &tile;
    }
}

void MarbleManager::SelectMarble(const MarbleRef& marble) {
    if (!marble) return;
    selectedMarble = marble;
    // A record's picture text is never missing (it is empty for no picture).
    engine::log::info("marble image is not null");
    const auto color = engine::parseHtmlColor(marble->color);
    if (!color) {
        engine::log::error("Failed to parse color for marble: " + marble->color);
    } else if (engine::GameObject* child = bigMarbleImage ? bigMarbleImage->findChild(kImageChild) : nullptr;
               !child) {
        engine::log::error("Failed to find child transform.");
    } else if (auto* image = child->getComponent<engine::Image>()) {
        engine::log::info("marble color is " + marble->color);
        image->tint = *color;
        if (!marble->imageBase64.empty()) {
            engine::log::info("Selected marble image: " + marble->imageBase64);
            image->sprite = DecodePictureLenient(marble->imageBase64);
        } else {
            image->sprite.reset();
        }
    }
    if (bigMarbleName) bigMarbleName->text = marble->name;
}

void MarbleManager::LoadColorMarbles() {
    if (!colorContainer || !marbleTileTemplate) return;
    for (const char* colorString : kMarblePalette) {
        const std::string color = colorString;
        engine::GameObject& tile = scene().instantiate(marbleTileTemplate, colorContainer);
        tile.setName(color);
        const auto parsed = engine::parseHtmlColor(color);
        if (!parsed) {
            engine::log::error("Failed to parse color for color marble: " + color);
            continue;
        }
        engine::GameObject* child = tile.findChild(kImageChild);
        if (!child) {
            engine::log::error("No child object found with the specified name.");
        } else if (auto* image = child->getComponent<engine::Image>(); !image) {
            engine::log::error("No Image component found on child object.");
        } else {
            image->tint = *parsed;
        }
        tile.addComponent<engine::PointerPressHandler>([this, color] { SelectColor(color); });
    }
}

engine::Image* MarbleManager::bigPreviewImage() const {
    engine::GameObject* child = bigMarbleImage ? bigMarbleImage->findChild(kImageChild) : nullptr;
    if (!child) {
        engine::log::error("No big marble child object found with the specified name.");
        return nullptr;
    }
    auto* image = child->getComponent<engine::Image>();
    if (!image) engine::log::error("No Image component found on big marble child object.");
    return image;
}

void MarbleManager::SelectColor(const std::string& color) {
    const auto parsed = engine::parseHtmlColor(color);
    if (!parsed) {
        engine::log::error("Failed to parse color: " + color);
        return;
    }
    selectedColor = *parsed;
    engine::log::info("selected color is " + color);
    selectedColorString = color;
    engine::Image* image = bigPreviewImage();
    if (!image) return;
    engine::log::info("selected color is here " + color);
    image->tint = selectedColor;
}

void MarbleManager::onFrame() {
    adoptLoadedAd();
    AdHandover& h = *handover_;
    if (h.adClicked.exchange(false)) adScreenOff();
    if (!h.adDone.exchange(false)) return;
    if (h.rewardGot.exchange(false)) {
        adScreenOff();
        SaveChanges();
        LoadRewardedAd();
    } else {
        adScreenOff();
    }
}

void MarbleManager::onDestroy() {
    adoptLoadedAd();
    // A newer load may still answer; moving the generation on makes it drop its ad.
    handover_->loadGeneration.fetch_add(1);
    if (rewardedAd) rewardedAd->destroy();
    rewardedAd.reset();
}

}  // namespace game
