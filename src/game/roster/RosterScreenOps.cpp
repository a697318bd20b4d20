// The roster screen: set-up, tile making, the big preview, the views and buttons, and
// the screen calls of the rules carried out on the scene objects.
#include <cassert>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleLook.h"
#include "game/collection/MarblePicture.h"
#include "game/roster/RacingMarblesManager.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

// Both overloads of show and wire below accept null, so a control the scene set-up left unset is
// skipped and the set-up code needs no checks of its own.
void show(engine::GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void show(engine::Button* button, bool shown) {
    if (button) button->gameObject().setActive(shown);
}

void wire(engine::Button* button, std::function<void()> fn) {
    if (button) button->onClick.addListener(std::move(fn));
}

}  // namespace

// An object that is inactive when created waits for onStart. The setUp_ flag keeps the set-up to a
// single run, because a second one would add every button listener again and each press would then
// act twice.
void RacingMarblesManager::onCreate() {
    if (gameObject().activeInHierarchy()) setUp();
}

void RacingMarblesManager::onStart() {
    if (!setUp_) setUp();
}

void RacingMarblesManager::setUp() {
    setUp_ = true;
    selectedMarbles.clear();
    // The roster has to be loaded before the pool, because LoadMarbleObjects strikes the roster's
    // names from the collection it reads.
    LoadRacingMarbles();
    LoadMarbleObjects();
    show(LoadingImage, false);
    show(racingMarblesView, true);
    show(addMarblesView, false);
    wire(backButton, [this] { HandleBackButtonClick(); });
    // Hidden before the first marble is selected below, since SelectMarble shows the button again;
    // with an empty roster it stays hidden.
    show(deleteButton, false);
    wire(addMarblesButton, [this] { OpenAddMarblesView(); });
    wire(deleteButton, [this] { DeleteSelectedMarble(); });
    wire(startRaceButton, [this] { StartRace(); });
    wire(addToRaceButton, [this] { AddSelectedMarblesToRace(); });
    if (!racingMarbles->empty()) SelectMarble(racingMarbles->front());
}

void RacingMarblesManager::onFrame() {
    // Checked every frame, so the message follows the roster without the operations that change it
    // having to report. A roster that is not loaded yet counts as empty.
    if (error) error->gameObject().setActive(!racingMarbles || racingMarbles->empty());
}

// Loading replaces the list, and the tile map matches records by identity, so the old tiles are
// dropped before the new records enter theirs. A destroyed tile stays among the children until the
// end of the frame; the pending check keeps it from being dropped a second time.
void RacingMarblesManager::LoadRacingMarbles() {
    racingMarbles = SaveSystem::LoadRacingMarbles();
    if (racingMarblesContainer)
        for (engine::GameObject* child : racingMarblesContainer->children())
            if (!child->isPendingDestroy()) dropTile(*child);
    for (const MarbleRef& marble : *racingMarbles) enterTile(marble, makeTile(TileList::roster, marble));
}

void RacingMarblesManager::LoadMarbleObjects() {
    // Picked tiles are pool tiles moved to another container, so both containers are emptied
    // before the pool is built anew.
    for (engine::GameObject* container : {addMarbleContainer, currentlyRacingContainer})
        if (container)
            for (engine::GameObject* child : container->children())
                if (!child->isPendingDestroy()) dropTile(*child);
    allMarbles = SaveSystem::LoadMarbles();
    // Matched by name because the two lists are loaded separately. A collection of A, B and C with
    // B in the roster leaves A and C in the pool; without a roster the whole collection stays.
    if (racingMarbles)
        for (const MarbleRef& racing : *racingMarbles)
            std::erase_if(*allMarbles, [&](const MarbleRef& m) { return m->name == racing->name; });
    for (const MarbleRef& marble : *allMarbles) enterTile(marble, makeTile(TileList::pool, marble));
}

void RacingMarblesManager::ApplyMarbleProperties(const MarbleRef& marble, engine::GameObject& marbleObject,
                                                 std::function<void()> callback) {
    // The handler comes before the look so that a tile whose look fails still responds.
    marbleObject.addComponent<engine::PointerPressHandler>(std::move(callback));
    ApplyMarbleLook(*marble, marbleObject, PictureLine::omit);
}

// The choice is stored before the preview is touched, so a marble whose colour cannot be parsed is
// still selected and kept as the favourite. In that case the preview goes on showing its earlier
// look.
void RacingMarblesManager::SelectMarble(const MarbleRef& marble) {
    selectedMarble = marble;
    engine::PreferencesStore& prefs = engine::Preferences::get();
    prefs.setString(kLikedMarbleKey, marble->name);
    prefs.flush();
    show(deleteButton, true);

    const auto color = engine::parseHtmlColor(marble->color);
    if (!color) {
        engine::log::error("Failed to parse color for marble: " + marble->color);
        return;
    }
    engine::GameObject* child = bigMarbleImage ? bigMarbleImage->findChild(kImageChild) : nullptr;
    if (!child) {
        engine::log::error("Failed to find child transform.");
        return;
    }
    auto* image = child->getComponent<engine::Image>();
    if (!image) return;
    engine::log::info("marble color is " + marble->color);
    image->tint = *color;
    if (!marble->imageBase64.empty()) {
        engine::log::info("Selected marble image: " + marble->imageBase64);
        image->sprite = DecodePictureLenient(marble->imageBase64);
    } else {
        // Without the reset, the picture of the marble selected before would stay under the new
        // tint.
        image->sprite.reset();
    }
}

void RacingMarblesManager::OpenAddMarblesView() {
    show(racingMarblesView, false);
    show(addMarblesView, true);
}

// Goes back one step at a time: from the add view to the roster view, and only from there to the
// lobby.
void RacingMarblesManager::HandleBackButtonClick() {
    if (addMarblesView && addMarblesView->activeSelf()) {
        show(addMarblesView, false);
        show(racingMarblesView, true);
        return;
    }
    show(lobbyPanel, true);
    show(PlayScreenPanel, false);
}

engine::GameObject* RacingMarblesManager::containerOf(TileList list) const {
    switch (list) {
        case TileList::roster:
            return racingMarblesContainer;
        case TileList::pool:
            return addMarbleContainer;
        case TileList::picked:
            return currentlyRacingContainer;
    }
    // Reached only by a value outside the enum.
    return nullptr;
}

void RacingMarblesManager::select(const MarbleRef& marble) {
    SelectMarble(marble);
}

// The template and the container of the list must be set, as both are used without a further
// check. The tile is not in the tile map yet when it is returned; the callers here pass it on to
// enterTile.
engine::GameObject& RacingMarblesManager::makeTile(TileList list, const MarbleRef& marble) {
    assert(marbleTileTemplate && "RacingMarblesManager: set marbleTileTemplate in the scene set-up");
    assert(containerOf(list) && "RacingMarblesManager: set the three tile containers in the scene set-up");
    engine::GameObject& tile = scene().instantiate(marbleTileTemplate, containerOf(list));
    tile.setName(marble->name);
    std::function<void()> onPress;
    if (list == TileList::roster)
        onPress = [this, marble] { SelectMarble(marble); };
    else
        onPress = [this, marble] { ToggleMarbleSelection(marble); };
    ApplyMarbleProperties(marble, tile, std::move(onPress));
    return tile;
}

void RacingMarblesManager::destroyTile(engine::GameObject& tile) {
    // Hidden at once so that the grid closes the gap and nothing presses it in the rest of
    // this frame; the object itself goes at the end of the frame.
    tile.setActive(false);
    scene().destroy(tile);
}

void RacingMarblesManager::hideDeleteButton() {
    show(deleteButton, false);
}

void RacingMarblesManager::moveTile(engine::GameObject& tile, TileList to) {
    if (engine::GameObject* container = containerOf(to)) tile.setParent(container);
}

engine::GameObject* RacingMarblesManager::firstTileNamed(TileList list, std::string_view a,
                                                         const std::string* b) {
    engine::GameObject* container = containerOf(list);
    if (!container) return nullptr;
    for (engine::GameObject* child : container->children()) {
        if (child->isPendingDestroy()) continue;
        // List order decides, not the order of the names: with tiles Red and Blue, a search for
        // Blue or else Red returns Red.
        if (child->name() == a || (b && child->name() == *b)) return child;
    }
    return nullptr;
}

void RacingMarblesManager::showRacingMarblesView() {
    show(addMarblesView, false);
    show(racingMarblesView, true);
}

void RacingMarblesManager::showLoadingOverlay() {
    show(LoadingImage, true);
}

}  // namespace game
