// The collection screen on the scene objects: set-up, the tiles, the big preview, the
// screens, the gallery picker, the rewarded ad and the frame tick.
#include "game/collection/MarbleManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/image/HtmlColor.h"
#include "engine/services/GalleryPicker.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleDisc.h"
#include "game/collection/MarbleLook.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

// A button that the scene does not have is skipped, so the rest of the screen still gets its
// handlers.
void wire(engine::Button* button, std::function<void()> fn) {
    if (button) button->onClick.addListener(std::move(fn));
}

void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// Takes the control's own object as the thing to switch; the overload above takes an object
// directly.
template <class Control>
void show(Control* control, bool shown) {
    if (control) control->gameObject().setActive(shown);
}

}  // namespace

void MarbleManager::onCreate() {
    if (gameObject().activeInHierarchy()) setUp();
}

void MarbleManager::onStart() {
    // The flag keeps a component that was set up at creation from adding its button listeners a
    // second time, which would run each handler twice per click.
    if (!setUp_) setUp();
}

void MarbleManager::setUp() {
    setUp_ = true;
    LoadRewardedAd();
    // The first component of scriptReference that implements CollectionListener is taken. Without
    // one the pointer stays null and the roster calls do nothing.
    rosterListener = nullptr;
    if (scriptReference)
        for (const auto& c : scriptReference->components())
            if (auto* listener = dynamic_cast<CollectionListener*>(c.get())) {
                rosterListener = listener;
                break;
            }
    rules_.selectedColorString = kMarblePalette[0];
    rules_.SelectColor(rules_.selectedColorString);
    // The collection has to be read before the first marble can be selected at the end of the
    // set-up; an empty collection selects nothing.
    rules_.marbles = *SaveSystem::LoadMarbles();
    rules_.LoadMarbleObjects();
    rules_.LoadColorMarbles();
    wire(addButton, [this] { rules_.HandleAddButtonClick(); });
    wire(saveButton, [this] { rules_.HandleSaveButtonClick(); });
    wire(deleteButton, [this] { OnDeleteButtonClick(); });
    wire(resetButton, [this] { rules_.HandleResetButtonClick(); });
    wire(backButton, [this] { rules_.HandleBackButtonClick(); });
    wire(uploadImageButton, [this] { OnImageButtonClick(); });
    wire(editButton, [this] { rules_.HandleEditButtonClick(); });
    // A new name is a new question: the refusal of the last one no longer applies.
    if (bigMarbleNameInputField)
        bigMarbleNameInputField->onValueChanged.addListener([this](const std::string&) {
            if (nameTakenMessage) nameTakenMessage->gameObject().setActive(false);
        });
    if (nameTakenMessage) nameTakenMessage->gameObject().setActive(false);
    if (AdScreen) AdScreen->setActive(false);
    if (!rules_.marbles.empty()) rules_.SelectMarble(rules_.marbles.front());
    // A picture file dropped on the window while the add screen is open is its photo, as
    // if picked: the same filter, then the same picture pipeline.
    std::weak_ptr<int> alive = life_;
    // The picker is not owned by this component and may keep the receiver longer than the
    // component lives. The weak pointer is therefore tested before any member is touched.
    engine::galleryPicker().setDropReceiver(kPickMimeFilter, [this, alive](std::optional<std::string> path) {
        if (alive.expired() || !path) return;
        // The ad screen counts as away from the add screen: its preview is copied when it opens,
        // so a picture accepted behind it would not be the one shown there.
        if (!marblesPanel || !marblesPanel->activeInHierarchy() || !addScreenShown() ||
            (AdScreen && AdScreen->activeSelf())) {
            engine::log::info("A picture dropped away from the add screen is not used: " + *path);
            return;
        }
        rules_.onImagePicked(path);
    });
}

void MarbleManager::onFrame() {
    moveRings();
    // loading() is read on both sides of adoptLoadedAd, so a change from true to false marks the
    // frame in which an ad arrived. That ends the run of failures and makes the "not ready"
    // message out of date.
    const bool wasLoading = ad_.loading();
    ad_.adoptLoadedAd();
    if (wasLoading && !ad_.loading()) {
        failedLoads_ = 0;
        show(adNotReadyMessage, false);
    }
    if (ad_.takeLoadFailed()) {
        // Counted before scheduleReload, which works out the wait from this number.
        ++failedLoads_;
        scheduleReload();
    }
    if (ad_.takeClicked()) adScreenOff();
    if (ad_.takeDone()) {
        // The reward is what pays for the save, so SaveChanges runs on this branch alone. An ad
        // that ends without one closes the ad screen and stores nothing.
        if (ad_.takeReward()) {
            adScreenOff();
            rules_.SaveChanges();
            LoadRewardedAd();
        } else {
            adScreenOff();
            // The house SDK never shows an ad twice: without a new one, Watch ad would
            // find nothing on every later try.
            scheduleReload();
        }
    }
    // Unscaled time keeps the wait running when game time is slowed or stopped. LoadRewardedAd
    // clears reloadIn_, so each wait starts one load.
    if (reloadIn_) {
        *reloadIn_ -= engine::time::unscaledDeltaTime();
        if (*reloadIn_ <= 0.0f) LoadRewardedAd();
    }
}

namespace {
// A null tile, or one without the border child, is passed over, so callers can hand in "no tile"
// directly.
void ring(engine::GameObject* tile, bool on) {
    if (engine::GameObject* border = tile ? tile->findChild("selectedBorder") : nullptr)
        border->setActive(on);
}
}  // namespace

// Runs each frame and compares instead of being told of changes. That also covers rebuilt tiles:
// the selected marble is the same, but its tile is another object and gets the ring. A selection
// without a tile takes the ring off the old one.
void MarbleManager::moveRings() {
    engine::GameObject* tile = nullptr;
    if (auto it = rules_.tileMap().find(rules_.selectedMarble); it != rules_.tileMap().end())
        tile = it->second;
    if (tile != ringedTile_.get()) {
        ring(ringedTile_.get(), false);
        ring(tile, true);
        ringedTile_ = tile;
    }
    // The palette is built once: its tiles are looked through only when the colour changes.
    if (!colorContainer || rules_.selectedColorString == ringedColourName_) return;
    // Remembered before the search, so a colour that has no swatch is looked for once and not
    // again on every frame. The match is by object name, which makeColorTile sets to the colour
    // text.
    ringedColourName_ = rules_.selectedColorString;
    engine::GameObject* swatch = nullptr;
    for (engine::GameObject* child : colorContainer->children())
        if (child->name() == ringedColourName_) swatch = child;
    ring(ringedColour_.get(), false);
    ring(swatch, true);
    ringedColour_ = swatch;
}

void MarbleManager::scheduleReload() {
    // A wait that is already running is not started afresh, so repeated calls cannot push the next
    // load further away.
    if (ad_.loading() || reloadIn_) return;
    // One failed load gives 0 doublings and a wait of 2 s, then 4, 8 and 16 s; the fifth would
    // give 32 s and is cut to 30. No failed load, as after an ad closed early, also gives 2 s. The
    // limit of 8 keeps the shift small however long the run gets.
    const int doublings = std::min(failedLoads_ > 0 ? failedLoads_ - 1 : 0, 8);
    reloadIn_ = std::min(reloadWaitSeconds * static_cast<float>(1 << doublings), longestReloadWaitSeconds);
}

void MarbleManager::onDestroy() {
    ad_.release();
}

// ---- the tiles ----

void MarbleManager::clearMarbleTiles() {
    if (!marbleContainer) return;
    for (engine::GameObject* child : marbleContainer->children()) {
        // Gone from the list at once, so that the new tiles are the only ones laid out.
        child->setActive(false);
        scene().destroy(*child);
    }
}

// Returns null when the container or the template is unset. A marble whose look cannot be applied
// still gets its tile, because the result of ApplyMarbleLook is not used.
engine::GameObject* MarbleManager::makeMarbleTile(const MarbleRef& marble, std::function<void()> onPress) {
    if (!marbleContainer || !marbleTileTemplate) return nullptr;
    engine::GameObject& tile = scene().instantiate(marbleTileTemplate, marbleContainer);
    tile.setName(marble->name);
    // The handler comes before the look, so that a tile whose look fails still responds.
    tile.addComponent<engine::PointerPressHandler>(std::move(onPress));
    ApplyMarbleLook(*marble, tile);
    return &tile;
}

void MarbleManager::destroyTile(engine::GameObject& tile) {
    tile.setActive(false);
    scene().destroy(tile);
}

void MarbleManager::makeColorTile(const std::string& color, std::function<void()> onPress) {
    // The marble template stands in when the scene has no separate one for colours.
    const engine::Template& look = colourTileTemplate ? colourTileTemplate : marbleTileTemplate;
    if (!colorContainer || !look) return;
    engine::GameObject& tile = scene().instantiate(look, colorContainer);
    tile.setName(color);
    const auto parsed = engine::parseHtmlColor(color);
    if (!parsed) {
        engine::log::error("Failed to parse color for color marble: " + color);
        // Leaves before the press handler is added, so a colour that cannot be parsed cannot be
        // chosen. A missing image child, further down, is just logged and the tile still responds.
        return;
    }
    engine::GameObject* child = tile.findChild(kImageChild);
    if (!child) {
        engine::log::error("No child object found with the specified name.");
    } else if (auto* image = child->getComponent<engine::Image>(); !image) {
        engine::log::error("No Image component found on child object.");
    } else {
        image->tint = *parsed;
    }
    tile.addComponent<engine::PointerPressHandler>(std::move(onPress));
}

// ---- the big preview and the name ----

void MarbleManager::showMarble(const Marble& marble) {
    // Each failed check skips the image part alone; the name at the end is written in every case.
    const auto color = engine::parseHtmlColor(marble.color);
    if (!color) {
        engine::log::error("Failed to parse color for marble: " + marble.color);
    } else if (engine::GameObject* child = bigMarbleImage ? bigMarbleImage->findChild(kImageChild) : nullptr;
               !child) {
        engine::log::error("Failed to find child transform.");
    } else if (auto* image = child->getComponent<engine::Image>()) {
        engine::log::info("marble color is " + marble.color);
        image->tint = *color;
        if (!marble.imageBase64.empty()) {
            engine::log::info("Selected marble image: " + marble.imageBase64);
            // The preview is shared by all marbles, so text that does not decode must replace the
            // last marble's picture with an empty one. The tiles use MarbleDisc instead and keep
            // what they showed.
            image->sprite = MarbleDiscOrEmpty(marble.imageBase64, kTileDiscSide);
        } else {
            image->sprite.reset();
        }
    }
    if (bigMarbleName) bigMarbleName->text = marble.name;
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

// False means there was no image to tint; bigPreviewImage has logged which part was missing by
// then.
bool MarbleManager::tintPreview(const engine::Color& tint) {
    engine::Image* image = bigPreviewImage();
    if (!image) return false;
    image->tint = tint;
    return true;
}

bool MarbleManager::showPicture(const std::shared_ptr<engine::Sprite>& sprite) {
    engine::Image* image = bigPreviewImage();
    if (!image) return false;
    image->sprite = sprite;
    return true;
}

void MarbleManager::blankPreview() {
    if (engine::Image* image = bigPreviewImage()) {
        image->tint = engine::Color{1, 1, 1, 1};
        image->sprite.reset();
    }
}

std::string MarbleManager::nameFieldText() const {
    return bigMarbleNameInputField ? bigMarbleNameInputField->text() : std::string();
}

void MarbleManager::setNameFieldText(const std::string& text) {
    if (bigMarbleNameInputField) bigMarbleNameInputField->setText(text);
}

// ---- the screens ----

void MarbleManager::showAddScreen(bool shown) {
    show(marblesAddScreen, shown);
    show(marblesViewScreen, !shown);
    show(bigMarbleName, !shown);
    show(bigMarbleNameInputField, shown);
    show(nameTakenMessage, false);
}

bool MarbleManager::addScreenShown() const {
    return marblesAddScreen && marblesAddScreen->activeSelf();
}

// Closes the add screen after a save. The label gets the new name before it is shown, so the old
// one does not appear again.
void MarbleManager::showSaved(const std::string& name) {
    show(marblesAddScreen, false);
    show(marblesViewScreen, true);
    if (bigMarbleName) bigMarbleName->text = name;
    show(bigMarbleName, true);
    show(bigMarbleNameInputField, false);
}

void MarbleManager::showNameTaken(const std::string& name) {
    if (!nameTakenMessage) return;
    nameTakenMessage->text = "Another marble is already called \"" + name + "\". Pick another name.";
    nameTakenMessage->gameObject().setActive(true);
}

void MarbleManager::adScreenOn() {
    if (AdScreen) AdScreen->setActive(true);
    // Clears the message of an earlier try, so the screen opens without a complaint about an ad
    // that may have loaded since.
    show(adNotReadyMessage, false);
    setAdMarblePreview();
}

// Copies from the big preview and not from a marble record, because the edit being paid for is not
// in any record yet. Both images then share one sprite.
void MarbleManager::setAdMarblePreview() {
    engine::Image* big = bigPreviewImage();
    if (!big) return;
    engine::log::info("marble color is " + engine::toHtmlColor(big->tint));
    engine::GameObject* child = bigMarbleImage2 ? bigMarbleImage2->findChild(kImageChild) : nullptr;
    if (!child) {
        engine::log::error("No big marble child object found with the specified name.");
        return;
    }
    auto* adImage = child->getComponent<engine::Image>();
    if (!adImage) {
        engine::log::error("No Image component found on big marble child object.");
        return;
    }
    adImage->sprite = big->sprite;
    adImage->tint = big->tint;
    engine::log::info("marble color is here " + engine::toHtmlColor(big->tint));
}

void MarbleManager::adScreenOff() {
    if (AdScreen) AdScreen->setActive(false);
    engine::log::info("ad screen off");
}

void MarbleManager::showLobby() {
    show(lobbyPanel, true);
    show(marblesPanel, false);
}

// ---- the roster ----

void MarbleManager::rosterAddOneMarble(const MarbleRef& marble,
                                       const std::optional<std::string>& previousName) {
    // The roster hears of the save first and the rename callback second. The callback runs just
    // when a previous name is passed, which SaveChanges does for an edit that changed the name.
    if (rosterListener) rosterListener->MarbleSaved(marble, previousName);
    if (marble && previousName && onMarbleRenamed) onMarbleRenamed(*previousName, marble->name);
}

void MarbleManager::rosterDeleteForever(const MarbleRef& marble) {
    if (rosterListener) rosterListener->MarbleDeletedForever(marble);
}

// ---- the gallery picker and the rewarded ad ----

void MarbleManager::OnImageButtonClick() {
    PickImage();
}

void MarbleManager::PickImage() {
    std::weak_ptr<int> alive = life_;
    engine::galleryPicker().pickImage(kPickTitle, kPickMimeFilter,
                                      [this, alive](std::optional<std::string> path) {
                                          // The lobby may have been left while the picker was open.
                                          if (alive.expired()) return;
                                          // An answer without a path is passed on as it is; the
                                          // drop receiver, in contrast, stops at one.
                                          rules_.onImagePicked(path);
                                      });
}

void MarbleManager::OnDeleteButtonClick() {
    const MarbleRef marble = rules_.selectedMarble;
    // The same limit as in HandleDeleteButtonClick: at kFewestMarbles or fewer the rules are
    // called directly and refuse, so the player is not asked about a delete that cannot happen.
    if (!confirmDelete || !marble || rules_.marbles.size() <= kFewestMarbles) {
        rules_.HandleDeleteButtonClick();
        return;
    }
    // The dialog holds the input while it asks, so the selection cannot move meanwhile;
    // the check keeps a late answer from deleting another marble all the same.
    confirmDelete(*marble, [this, marble] {
        if (rules_.selectedMarble == marble) rules_.HandleDeleteButtonClick();
    });
}

void MarbleManager::LoadRewardedAd() {
    // Any wait still counting is dropped first, so that onFrame does not start a second load on
    // top of this one.
    reloadIn_.reset();
    ad_.load(_adUnitId);
}

void MarbleManager::ShowRewardedAd() {
    // No load is started here. onFrame brings the next ad, and the ad screen stays open for
    // another try.
    if (!ad_.ready()) {
        engine::log::info("Rewarded ad is not ready to be shown yet ");
        if (adNotReadyMessage) {
            adNotReadyMessage->text = "The ad is not ready yet. Try again in a moment.";
            show(adNotReadyMessage, true);
        }
        return;
    }
    // An ad was there to show, so the run of failures is over and the next wait starts from the
    // shortest again. The outcome of the showing arrives later, in onFrame.
    failedLoads_ = 0;
    adScreenOff();
    ad_.show();
}

}  // namespace game
