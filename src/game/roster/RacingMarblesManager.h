#pragma once
// The controller of the roster screen (the play screen of the lobby): the race roster,
// the pool of marbles that can join it, the marbles picked for the next add, the selected
// (favourite) marble, and the tiles that show them.
//
// The rules (RosterRules.cpp) change the lists and the store and reach the screen only
// through RosterScreen; the manager carries those calls out on its scene objects
// (RosterScreen.cpp) unless a test installs another RosterScreen with useScreen().
//
// Matching: names compare exactly; the tile map, the picked list and the position of the
// selected marble compare records by identity.
//
// Invariant of the tile map: at most one tile per record, and every entry's tile is live
// (an entry is dropped before its tile is destroyed, and entering a record that already
// has a tile destroys the older tile).
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/roster/RosterScreen.h"
#include "game/store/Marble.h"
#include "game/store/PreferenceKeys.h"

namespace engine {
class Button;
class GameObject;
class TextLabel;
}  // namespace engine

namespace game {

class RacingMarblesManager : public engine::Component, private RosterScreen {
public:
    // ---- scene fields: set by the scene set-up, never assigned by the code ----
    engine::GameObject* addMarbleContainer = nullptr;        // parent of the pool tiles
    engine::GameObject* currentlyRacingContainer = nullptr;  // parent of the picked tiles
    engine::GameObject* racingMarblesContainer = nullptr;    // parent of the roster tiles
    engine::Template marbleTileTemplate;                     // every tile of the screen
    engine::GameObject* lobbyPanel = nullptr;
    engine::GameObject* PlayScreenPanel = nullptr;
    engine::Button* deleteButton = nullptr;
    engine::GameObject* addMarblesView = nullptr;
    engine::GameObject* racingMarblesView = nullptr;
    engine::GameObject* LoadingImage = nullptr;  // the loading overlay object
    engine::Button* addMarblesButton = nullptr;
    engine::Button* addToRaceButton = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* startRaceButton = nullptr;
    engine::GameObject* bigMarbleImage = nullptr;  // big preview; image on its "ImageChild"
    engine::TextLabel* error = nullptr;            // shown while the roster is empty

    // ---- state of the rules ----
    MarbleListPtr racingMarbles;  // the roster in race order; null until loaded
    MarbleListPtr allMarbles;     // the pool (look-ups by name only); null until loaded
    MarbleList selectedMarbles;   // the picked list, in the order of picking
    MarbleRef selectedMarble;     // the selected marble, or null

    // ---- rules, called by the collection screen and the buttons ----

    // A new or changed marble from the collection: it leaves the roster (matched by the
    // old name -- `previousName` when given, else its name -- or as the same record), the
    // stored roster is rewritten, its roster and pool tiles go (at most one each, found by
    // the new name or `previousName`) and it is shown as the last pool tile. A pick of it
    // (same record or old name) is dropped with its picked tile. The first roster marble
    // is selected when the roster is not empty.
    void AddOneMarble(const MarbleRef& newMarble, const std::optional<std::string>& previousName);
    // A marble deleted from the collection leaves the roster, the pool, the picked list
    // and their tiles (matched by name or as the same record); the roster is stored and
    // the first roster marble selected when there is one.
    void DeleteForever(const MarbleRef& newMarble);
    // The picked marbles join the end of the roster in picking order (each selected in
    // turn, the roster stored once); then the racing marbles view is shown.
    void AddSelectedMarblesToRace();
    // Picks a marble whose tile is a pool tile or unpicks a picked one. Writes an error
    // line and does nothing when the record has no tile.
    void ToggleMarbleSelection(const MarbleRef& marble);
    // Takes the selected marble out of a roster of at least 3 and back into the pool;
    // selects the marble before it (or the first; the last when the roster shrank past
    // that position).
    void DeleteSelectedMarble();
    // With at least 2 roster marbles: shows the loading overlay and hands the roster list
    // object itself to RacingMarblesData.
    void StartRace();

    // ---- screen operations ----
    // Loads the roster from the store and rebuilds the roster tiles.
    void LoadRacingMarbles();
    // Loads the collection, drops the roster's names from it and rebuilds the pool tiles;
    // the picked tiles are cleared.
    void LoadMarbleObjects();
    // Shows the add-marbles view.
    void OpenAddMarblesView();

    // ---- hooks ----
    // Set-up runs once: at creation when the object is active then, else at first start.
    void onCreate() override;
    void onStart() override;
    // Shows the error label exactly while the roster is empty.
    void onFrame() override;

    // ---- inspection and testing ----
    const std::unordered_map<MarbleRef, engine::GameObject*>& tileMap() const { return tileMap_; }
    engine::GameObject* tileOf(const MarbleRef& marble) const;
    bool isSetUp() const { return setUp_; }
    // Routes the screen calls of the rules to `screen` instead of this manager's objects.
    void useScreen(RosterScreen& screen) { screen_ = &screen; }

private:
    friend class RacingMarblesManagerTestAccess;

    void setUp();
    // Loads the roster, and the pool when asked, where they are still missing.
    void loadMissing(bool pool);
    // Enters `tile` for `marble`, destroying an older tile of that record first.
    void enterTile(const MarbleRef& marble, engine::GameObject& tile);
    // Drops the entry of `marble` and destroys its tile, if it has one.
    void dropTileOf(const MarbleRef& marble);
    // Drops whichever entry holds `tile` and destroys the tile.
    void dropTile(engine::GameObject& tile);
    // Drops picks matching `name` or the record itself, with their tiles.
    void dropPicks(const MarbleRef& marble, const std::string& name);
    // The roster and pool tiles found by the new or previous name go (at most one each).
    void dropNamedTile(TileList list, const std::string& name, const std::string* previousName);
    void storeRoster();
    void selectFirstIfAny();

    // Screen operations behind the RosterScreen calls.
    void SelectMarble(const MarbleRef& marble);
    void ApplyMarbleProperties(const MarbleRef& marble, engine::GameObject& marbleObject,
                               std::function<void()> callback);
    void HandleBackButtonClick();
    engine::GameObject* containerOf(TileList list) const;

    // RosterScreen, carried out on the scene objects.
    void select(const MarbleRef& marble) override;
    engine::GameObject& makeTile(TileList list, const MarbleRef& marble) override;
    void destroyTile(engine::GameObject& tile) override;
    void hideDeleteButton() override;
    void moveTile(engine::GameObject& tile, TileList to) override;
    engine::GameObject* firstTileNamed(TileList list, std::string_view a, const std::string* b) override;
    void showRacingMarblesView() override;
    void showLoadingOverlay() override;

    RosterScreen* screen_ = this;
    std::unordered_map<MarbleRef, engine::GameObject*> tileMap_;
    bool setUp_ = false;
};

}  // namespace game
