// The collection's rules: selection, the palette, making, editing, resetting, saving and
// deleting marbles within the limits of the collection, and the picked picture.
#include "game/collection/CollectionRules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/image/HtmlColor.h"
#include "game/collection/MarblePicture.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

bool fileExists(const std::string& path) {
    // Passing an error code makes a failed lookup return false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string CollectionRules::defaultName() const {
    // 100 to 998 inclusive: always three digits.
    return "Marble " + std::to_string(engine::random::range(100, 999));
}

// Drops the old tiles and their map entries together, since the map holds plain pointers that must
// not outlast the tiles. If the screen cannot make a tile, the rebuild stops and the map keeps
// those made so far.
void CollectionRules::LoadMarbleObjects() {
    screen_.clearMarbleTiles();
    tileMap_.clear();
    for (const MarbleRef& marble : marbles) {
        // The callback holds its own reference to the record, so a press selects that very record
        // even if the list has changed.
        engine::GameObject* tile = screen_.makeMarbleTile(marble, [this, marble] { SelectMarble(marble); });
        if (!tile) return;
        tileMap_[marble] = tile;
    }
}

void CollectionRules::SelectMarble(const MarbleRef& marble) {
    if (!marble) return;
    selectedMarble = marble;
    // A record's picture text is never missing (it is empty for no picture).
    engine::log::info("marble image is not null");
    screen_.showMarble(*marble);
}

void CollectionRules::LoadColorMarbles() {
    for (const char* colorString : kMarblePalette) {
        const std::string color = colorString;
        screen_.makeColorTile(color, [this, color] { SelectColor(color); });
    }
}

// The colour and its text change together, and only after the text has parsed. They stay changed
// even when the preview has no image to tint, so a save still uses the choice.
void CollectionRules::SelectColor(const std::string& color) {
    const auto parsed = engine::parseHtmlColor(color);
    if (!parsed) {
        engine::log::error("Failed to parse color: " + color);
        return;
    }
    selectedColor = *parsed;
    engine::log::info("selected color is " + color);
    selectedColorString = color;
    if (!screen_.tintPreview(selectedColor)) return;
    engine::log::info("selected color is here " + color);
}

void CollectionRules::HandleAddButtonClick() {
    // With 13 marbles an add may go ahead and make the fourteenth; with 14 it is refused.
    if (marbles.size() > kMostMarbles - 1) return;
    screen_.setNameFieldText(defaultName());
    screen_.blankPreview();
    selectedColorString = kMarblePalette[0];
    SelectColor(selectedColorString);
    saveSprite.reset();
    isEditMode = false;
    screen_.showAddScreen(true);
}

// Copies the record into the name field, the chosen colour and the waiting picture. The record
// itself stays untouched until SaveChanges, which is why going back drops the edit.
void CollectionRules::HandleEditButtonClick() {
    if (!selectedMarble) return;
    screen_.setNameFieldText(selectedMarble->name);
    // Set before SelectColor, which leaves the text alone when it cannot parse it; a record's
    // unreadable colour is thus saved back as it was.
    selectedColorString = selectedMarble->color;
    SelectColor(selectedColorString);
    if (!selectedMarble->imageBase64.empty()) {
        std::shared_ptr<engine::Sprite> sprite = DecodePictureLenient(selectedMarble->imageBase64);
        if (screen_.showPicture(sprite)) saveSprite = sprite;
    } else {
        saveSprite.reset();
    }
    screen_.showAddScreen(true);
    isEditMode = true;
}

void CollectionRules::HandleResetButtonClick() {
    screen_.setNameFieldText(defaultName());
    selectedColorString = kMarblePalette[0];
    SelectColor(selectedColorString);
    // The waiting picture is dropped only if the preview could drop its own, so the two agree.
    if (screen_.showPicture(nullptr)) saveSprite.reset();
}

bool CollectionRules::nameTaken(const std::string& name) const {
    return std::any_of(marbles.begin(), marbles.end(), [&](const MarbleRef& m) {
        // The edited marble is excluded by identity, not by name: saving "Marble 120" under its
        // own name passes, while another record of that name still blocks it.
        return m && m->name == name && !(isEditMode && m == selectedMarble);
    });
}

void CollectionRules::HandleSaveButtonClick() {
    // The store keeps one marble per name: a second of a name would vanish, photo and all,
    // at the next start. So the player picks another before paying for the save.
    const std::string name = screen_.nameFieldText();
    if (nameTaken(name)) {
        engine::log::info("The name is taken by another marble: " + name);
        screen_.showNameTaken(name);
        return;
    }
    // Nothing is stored yet. SaveChanges reads the name field afresh and does not repeat the name
    // check, so the field should not change in between.
    screen_.adScreenOn();
}

void CollectionRules::SaveChanges() {
    screen_.adScreenOff();
    const std::string pictureText = EncodePicture(saveSprite ? saveSprite->picture.get() : nullptr);
    const std::string name = screen_.nameFieldText();
    // An edit writes into the existing record, so the list, the tile map and other holders of the
    // reference see the new values without being updated.
    if (isEditMode && selectedMarble) {
        // Copied before the name is overwritten, because the roster needs the old one to find its
        // entry. Renaming "Marble 120" to "Blue" passes "Marble 120"; a change of colour alone
        // passes nothing.
        const std::string previousName = selectedMarble->name;
        selectedMarble->name = name;
        selectedMarble->color = selectedColorString;
        selectedMarble->imageBase64 = pictureText;
        screen_.rosterAddOneMarble(
            selectedMarble, previousName != name ? std::optional<std::string>(previousName) : std::nullopt);
        isEditMode = false;
        saveSprite.reset();
    } else {
        auto marble = std::make_shared<Marble>();
        marble->name = name;
        marble->color = selectedColorString;
        marble->imageBase64 = pictureText;
        marbles.push_back(marble);
        screen_.rosterAddOneMarble(marble, std::nullopt);
        // The new marble becomes the selected one, so a following Edit or Delete applies to it.
        selectedMarble = marble;
        isEditMode = false;
    }
    // Runs after either branch has finished changing the list, so the store and the rebuilt tiles
    // both show the final state.
    SaveSystem::SaveMarbles(marbles);
    LoadMarbleObjects();
    screen_.showSaved(name);
}

void CollectionRules::HandleDeleteButtonClick() {
    // Three marbles may drop to two; with two the request is ignored.
    if (marbles.size() < kFewestMarbles + 1) return;
    // A reference of its own keeps the record alive for the roster and the tile lookup after the
    // list lets go of it.
    const MarbleRef gone = selectedMarble;
    auto at = std::find(marbles.begin(), marbles.end(), gone);
    if (!gone || at == marbles.end()) return;
    marbles.erase(at);
    screen_.rosterDeleteForever(gone);
    SaveSystem::SaveMarbles(marbles);
    if (auto it = tileMap_.find(gone); it != tileMap_.end()) {
        // The tile is taken out of the entry before the erase, which invalidates the iterator.
        // Only this tile goes; the others need no rebuild.
        engine::GameObject& tile = *it->second;
        tileMap_.erase(it);
        screen_.destroyTile(tile);
    }
    // Moves the selection off the deleted record, which would otherwise stay selected and open for
    // editing.
    if (!marbles.empty()) SelectMarble(marbles.front());
}

void CollectionRules::HandleBackButtonClick() {
    if (screen_.addScreenShown()) {
        screen_.showAddScreen(false);
        // The marble that was edited (or selected before an add) stays selected, so that
        // the next Edit or Delete takes the marble the player was looking at.
        const bool kept =
            selectedMarble && std::find(marbles.begin(), marbles.end(), selectedMarble) != marbles.end();
        // Selecting the same marble again is not idle: it redraws the preview from the record,
        // wiping the tint or picture tried on the add screen.
        if (kept)
            SelectMarble(selectedMarble);
        else if (!marbles.empty())
            SelectMarble(marbles.front());
        return;
    }
    screen_.showLobby();
}

void CollectionRules::onImagePicked(const std::optional<std::string>& path) {
    if (!path) return;
    // The picture is loaded under the module's limits for side length, format and mipmaps before
    // anything changes, so a failure leaves the earlier waiting picture in place.
    std::shared_ptr<engine::Picture> picture =
        LoadTextureFromFile(*path, pickedPictureMaxSide, pickedPictureFormat, pickedPictureMipmap);
    if (!picture) {
        // A file that is there but is no picture is a different trouble from a missing one.
        if (fileExists(*path))
            engine::log::error("Cannot read the picture at " + *path);
        else
            engine::log::error("Failed to load image at path: " + *path);
        return;
    }
    std::shared_ptr<engine::Sprite> sprite = engine::makeSprite(std::move(picture));
    // The sprite waits here until SaveChanges encodes it into the record, and only if the preview
    // could show it, so what is saved is what the player saw.
    if (screen_.showPicture(sprite)) saveSprite = sprite;
}

}  // namespace game
