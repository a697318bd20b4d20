// The roster screen on the scene objects: set-up, tile making, the big preview, the views
// and the buttons.
#include "game/roster/RacingMarblesManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "engine/ui/Widgets.h"
#include "game/collection/MarbleDisc.h"
#include "game/collection/MarbleLook.h"

namespace game {
namespace {

// The scene fields may be left unset, so these helpers pass over a null object or button.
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

void RacingMarblesManager::onCreate() {
    if (gameObject().activeInHierarchy()) setUp();
}

void RacingMarblesManager::onStart() {
    // An object that was inactive at creation gets its set-up here; the flag keeps the others from
    // loading and wiring twice, which would add a second listener to each button.
    if (!setUp_) setUp();
}

void RacingMarblesManager::setUp() {
    setUp_ = true;
    rules_.selectedMarbles.clear();
    // The roster has to load before the pool: LoadMarbleObjects leaves out of the pool the names
    // it finds in racingMarbles.
    rules_.LoadRacingMarbles();
    rules_.LoadMarbleObjects();
    show(LoadingImage, false);
    show(racingMarblesView, true);
    show(addMarblesView, false);
    wire(backButton, [this] { HandleBackButtonClick(); });
    show(deleteButton, false);
    wire(addMarblesButton, [this] { OpenAddMarblesView(); });
    wire(deleteButton, [this] { rules_.DeleteSelectedMarble(); });
    // StartRace gives nothing when fewer than two marbles race, and then the loading overlay stays
    // hidden too. Otherwise the overlay is already up when onRaceStarted is called.
    wire(startRaceButton, [this] {
        if (std::optional<RaceSetup> race = rules_.StartRace(); race && onRaceStarted)
            onRaceStarted(std::move(*race));
    });
    wire(addToRaceButton, [this] { rules_.AddSelectedMarblesToRace(); });
    // Comes after the delete button was hidden, because selecting shows it again. SelectMarble
    // also stores the name, so set-up makes the roster's first marble the favourite.
    if (!rules_.racingMarbles->empty()) rules_.SelectMarble(rules_.racingMarbles->front());
}

void RacingMarblesManager::onFrame() {
    // A roster that has not been loaded yet counts as empty.
    if (error) error->gameObject().setActive(!rules_.racingMarbles || rules_.racingMarbles->empty());
    if (!racingMarblesContainer) return;
    engine::GameObject* selectedTile = nullptr;
    // The selected marble may have no tile, for instance when makeTile could not build one; then
    // no tile gets the ring.
    if (rules_.selectedMarble)
        if (auto it = rules_.tileMap().find(rules_.selectedMarble); it != rules_.tileMap().end())
            selectedTile = it->second;
    const RingState now{selectedTile, racingMarblesContainer->childrenVersion(), selectionRingWidth,
                        selectionRing};
    if (now == rings_) return;
    const RingState before = rings_;
    rings_ = now;
    // Sets the ring on a tile's disc image, or takes it off with width 0, so the same call serves
    // the tile that loses the ring and the one that gains it.
    auto ring = [&](engine::GameObject& tile) {
        engine::GameObject* disc = tile.findChild(kImageChild);
        auto* image = disc ? disc->getComponent<engine::Image>() : nullptr;
        if (!image) return;
        image->outlineWidth = &tile == selectedTile ? selectionRingWidth : 0.0f;
        image->outlineColor = selectionRing;
    };
    // With the same tiles and the same look, only the tiles losing and gaining the ring
    // change.
    if (before.tiles == now.tiles && before.width == now.width && before.color == now.color) {
        // Here only the selected tile can differ, so these are two different tiles, or one and
        // null. The parent test passes over a tile that stands in another list.
        for (engine::GameObject* tile : {before.selectedTile, selectedTile})
            if (tile && tile->parent() == racingMarblesContainer) ring(*tile);
        return;
    }
    // The children or the ring's look changed, so each tile is set afresh, including those that
    // should have no ring.
    for (engine::GameObject* tile : racingMarblesContainer->children()) ring(*tile);
}

void RacingMarblesManager::ApplyMarbleProperties(const MarbleRef& marble, engine::GameObject& marbleObject,
                                                 std::function<void()> callback) {
    marbleObject.addComponent<engine::PointerPressHandler>(std::move(callback));
    ApplyMarbleLook(*marble, marbleObject, PictureLine::omit);
}

// SelectMarble calls this after storing the favourite. The button and the caption come first, so a
// marble whose colour cannot be parsed is still named, while the big preview keeps its earlier
// look.
void RacingMarblesManager::showSelected(const MarbleRef& marble) {
    show(deleteButton, true);
    if (favouriteCaption) favouriteCaption->text = "Favourite: " + marble->name;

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
        image->sprite = MarbleDiscOrEmpty(marble->imageBase64, kTileDiscSide);
    } else {
        // Without this the photo of the marble selected before would stay under the new tint.
        image->sprite.reset();
    }
}

void RacingMarblesManager::OpenAddMarblesView() {
    show(racingMarblesView, false);
    show(addMarblesView, true);
}

void RacingMarblesManager::HandleBackButtonClick() {
    // Only the views change here: the picks stay in the rules' selectedMarbles and are still there
    // when the add view is opened again.
    if (addMarblesView && addMarblesView->activeSelf()) {
        show(addMarblesView, false);
        show(racingMarblesView, true);
        return;
    }
    show(lobbyPanel, true);
    show(PlayScreenPanel, false);
}

// Null when the container is not set in the scene, so the callers test the result before using it.
engine::GameObject* RacingMarblesManager::containerOf(TileList list) const {
    switch (list) {
        case TileList::roster:
            return racingMarblesContainer;
        case TileList::pool:
            return addMarbleContainer;
        case TileList::picked:
            return currentlyRacingContainer;
    }
    return nullptr;
}

engine::GameObject* RacingMarblesManager::makeTile(TileList list, const MarbleRef& marble,
                                                   std::function<void()> onPress) {
    // A null result tells the rules that there is no tile, and they then enter none in their tile
    // map.
    if (!marbleTileTemplate || !containerOf(list)) {
        engine::log::error(
            "RacingMarblesManager: set marbleTileTemplate and the three tile containers in the scene set-up; "
            "no tile made for " +
            marble->name);
        return nullptr;
    }
    engine::GameObject& tile = scene().instantiate(marbleTileTemplate, containerOf(list));
    // The name is the key firstTileNamed searches by. A tile keeps the name it was made with, so
    // after a rename it is found under the marble's previous name.
    tile.setName(marble->name);
    ApplyMarbleProperties(marble, tile, std::move(onPress));
    return &tile;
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

// The tile keeps its press handler, so a picked tile pressed again goes back to the pool through
// the same toggle.
void RacingMarblesManager::moveTile(engine::GameObject& tile, TileList to) {
    if (engine::GameObject* container = containerOf(to)) tile.setParent(container);
}

// Returns a copy, so the rules can destroy tiles while they walk it. Tiles already marked for
// destruction are still children until the frame ends and are left out.
std::vector<engine::GameObject*> RacingMarblesManager::tilesOf(TileList list) {
    std::vector<engine::GameObject*> tiles;
    if (engine::GameObject* container = containerOf(list))
        for (engine::GameObject* child : container->children())
            if (!child->isPendingDestroy()) tiles.push_back(child);
    return tiles;
}

// Takes the first child that bears either name, without preferring `a`: with `a` Red and `b` Blue,
// a Blue tile standing before a Red one is returned. A null `b` leaves only `a` to match.
engine::GameObject* RacingMarblesManager::firstTileNamed(TileList list, std::string_view a,
                                                         const std::string* b) {
    engine::GameObject* container = containerOf(list);
    if (!container) return nullptr;
    for (std::size_t i = 0; i < container->childCount(); ++i) {
        engine::GameObject& tile = container->child(i);
        if (!tile.isPendingDestroy() && (tile.name() == a || (b && tile.name() == *b))) return &tile;
    }
    return nullptr;
}

// The rules call this at the end of an add-to-race press, even when nothing was picked.
void RacingMarblesManager::showRacingMarblesView() {
    show(addMarblesView, false);
    show(racingMarblesView, true);
}

void RacingMarblesManager::showLoadingOverlay() {
    show(LoadingImage, true);
}

}  // namespace game
