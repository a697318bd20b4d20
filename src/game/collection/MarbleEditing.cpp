// The collection screen's buttons and SaveChanges: making, editing, resetting and deleting
// marbles within the limits of the collection.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleManager.h"
#include "game/collection/MarblePicture.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

// A scene field left unset is null here, so screens can be switched without each caller checking
// its pointers.
void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

// For widgets such as labels and input fields: what is switched is the object that carries the
// control, so everything else on that object appears or disappears with it.
template <class Control>
void show(Control* control, bool shown) {
    if (control) control->gameObject().setActive(shown);
}

}  // namespace

std::string MarbleManager::defaultName() const {
    // 100 to 998 inclusive: always three digits.
    return "Marble " + std::to_string(engine::random::range(100, 999));
}

// One flag drives both directions: the add screen and the name field are on exactly when the view
// screen and the name label are off. The refusal message is hidden either way, so an old one does
// not greet the next edit.
void MarbleManager::showAddScreen(bool shown) {
    show(marblesAddScreen, shown);
    show(marblesViewScreen, !shown);
    show(bigMarbleName, !shown);
    show(bigMarbleNameInputField, shown);
    show(nameTakenMessage, false);
}

void MarbleManager::HandleAddButtonClick() {
    if (marbles.size() > kMostMarbles - 1) return;
    if (bigMarbleNameInputField) bigMarbleNameInputField->setText(defaultName());
    if (engine::Image* image = bigPreviewImage()) {
        image->tint = engine::Color{1, 1, 1, 1};
        image->sprite.reset();
    }
    selectedColorString = kMarblePalette[0];
    SelectColor(selectedColorString);
    // SaveChanges encodes whatever saveSprite holds, so a picture left from an earlier edit would
    // otherwise end up on the new marble.
    saveSprite.reset();
    // With the flag off, nameTaken checks against every marble and SaveChanges appends a new
    // record instead of overwriting the selected one.
    isEditMode = false;
    showAddScreen(true);
}

void MarbleManager::HandleEditButtonClick() {
    if (!selectedMarble) return;
    if (bigMarbleNameInputField) bigMarbleNameInputField->setText(selectedMarble->name);
    selectedColorString = selectedMarble->color;
    SelectColor(selectedColorString);
    if (!selectedMarble->imageBase64.empty()) {
        std::shared_ptr<engine::Sprite> sprite = DecodePictureLenient(selectedMarble->imageBase64);
        if (engine::Image* image = bigPreviewImage()) {
            image->sprite = sprite;
            // The stored picture becomes the pending one, so a save that changes just the name or
            // colour writes the photo back too.
            saveSprite = sprite;
        }
    } else {
        saveSprite.reset();
    }
    showAddScreen(true);
    isEditMode = true;
}

// Resets the form, not the mode: isEditMode stays as it was, so a save after a reset while editing
// still goes to the marble being edited.
void MarbleManager::HandleResetButtonClick() {
    if (bigMarbleNameInputField) bigMarbleNameInputField->setText(defaultName());
    selectedColorString = kMarblePalette[0];
    SelectColor(selectedColorString);
    if (engine::Image* image = bigPreviewImage()) {
        image->sprite.reset();
        saveSprite.reset();
    }
}

// Compares whole names exactly, so case matters. The marble being edited does not clash with
// itself: editing "Marble 123" beside "Marble 456", the name "Marble 123" is free and "Marble 456"
// is taken.
bool MarbleManager::nameTaken(const std::string& name) const {
    return std::any_of(marbles.begin(), marbles.end(), [&](const MarbleRef& m) {
        return m && m->name == name && !(isEditMode && m == selectedMarble);
    });
}

void MarbleManager::showNameTaken(const std::string& name) {
    engine::log::info("The name is taken by another marble: " + name);
    if (!nameTakenMessage) return;
    nameTakenMessage->text = "Another marble is already called \"" + name + "\". Pick another name.";
    nameTakenMessage->gameObject().setActive(true);
}

void MarbleManager::HandleSaveButtonClick() {
    // The store keeps one marble per name: a second of a name would vanish, photo and all,
    // at the next start. So the player picks another before paying for the save.
    const std::string name = bigMarbleNameInputField ? bigMarbleNameInputField->text() : std::string();
    if (nameTaken(name)) {
        showNameTaken(name);
        return;
    }
    // Nothing is stored yet. SaveChanges reads the name field, colour and picture again when it
    // runs, so those must stay untouched until then.
    adScreenOn();
}

void MarbleManager::SaveChanges() {
    adScreenOff();
    const std::string pictureText = EncodePicture(saveSprite ? saveSprite->picture.get() : nullptr);
    const std::string name = bigMarbleNameInputField ? bigMarbleNameInputField->text() : std::string();
    if (isEditMode && selectedMarble) {
        // Copied before the record is overwritten, since the roster is told the old name after a
        // rename. "Marble 123" saved as "Comet" passes "Marble 123"; a change of colour alone
        // passes nullopt.
        const std::string previousName = selectedMarble->name;
        selectedMarble->name = name;
        selectedMarble->color = selectedColorString;
        selectedMarble->imageBase64 = pictureText;
        if (racingMarblesManager)
            racingMarblesManager->rules().AddOneMarble(
                selectedMarble,
                previousName != name ? std::optional<std::string>(previousName) : std::nullopt);
        isEditMode = false;
        saveSprite.reset();
    } else {
        auto marble = std::make_shared<Marble>();
        marble->name = name;
        marble->color = selectedColorString;
        marble->imageBase64 = pictureText;
        marbles.push_back(marble);
        if (racingMarblesManager) racingMarblesManager->rules().AddOneMarble(marble, std::nullopt);
        selectedMarble = marble;
        isEditMode = false;
    }
    // The list must already hold the edited or added marble here, because the whole list is
    // written.
    SaveSystem::SaveMarbles(marbles);
    LoadMarbleObjects();
    show(marblesAddScreen, false);
    show(marblesViewScreen, true);
    if (bigMarbleName) bigMarbleName->text = name;
    show(bigMarbleName, true);
    show(bigMarbleNameInputField, false);
}

void MarbleManager::HandleDeleteButtonClick() {
    if (marbles.size() < kFewestMarbles + 1) return;
    // An own reference, so the marble is still there for the roster call and as the key into
    // tileMap_ after it has left the list.
    const MarbleRef gone = selectedMarble;
    auto at = std::find(marbles.begin(), marbles.end(), gone);
    if (!gone || at == marbles.end()) return;
    marbles.erase(at);
    if (racingMarblesManager) racingMarblesManager->rules().DeleteForever(gone);
    SaveSystem::SaveMarbles(marbles);
    if (auto it = tileMap_.find(gone); it != tileMap_.end()) {
        it->second->setActive(false);
        scene().destroy(*it->second);
        tileMap_.erase(it);
    }
    // The selection still points at the deleted marble until this call moves it to the first one
    // left.
    if (!marbles.empty()) SelectMarble(marbles.front());
}

// Back has two meanings: with the add screen open it drops the edit and returns to the view
// screen, and otherwise it leaves for the lobby. Selecting the first marble replaces what the edit
// had put in the preview.
void MarbleManager::HandleBackButtonClick() {
    if (marblesAddScreen && marblesAddScreen->activeSelf()) {
        showAddScreen(false);
        if (!marbles.empty()) SelectMarble(marbles.front());
        return;
    }
    show(lobbyPanel, true);
    show(marblesPanel, false);
}

}  // namespace game
