#pragma once
// The rules of the roster screen: the race roster, the pool of marbles that can join it,
// the marbles picked for the next add, the selected (favourite) marble and the map from
// records to the tiles that show them. The rules keep the stored roster and the favourite
// through SaveSystem and reach the screen only through RosterScreen, so they run the same
// against the scene objects (RacingMarblesManager) and against a fake screen in tests.
//
// Matching: names compare exactly; the tile map, the picked list and the position of the
// selected marble compare records by identity.
//
// Invariant of the tile map: at most one tile per record, and every entry's tile is live
// (an entry is dropped before its tile is destroyed, and entering a record that already
// has a tile destroys the older tile).
#include <optional>
#include <string>
#include <unordered_map>

#include "game/roster/RosterScreen.h"
#include "game/store/Marble.h"
#include "game/store/RaceSetup.h"

namespace engine {
class GameObject;
}

namespace game {

class RosterRules {
public:
    explicit RosterRules(RosterScreen& screen) : screen_(screen) {}
    RosterRules(const RosterRules&) = delete;
    RosterRules& operator=(const RosterRules&) = delete;

    // ---- state ----
    MarbleListPtr racingMarbles;  // the roster in race order; null until loaded
    MarbleListPtr allMarbles;     // the pool (look-ups by name only); null until loaded
    MarbleList selectedMarbles;   // the picked list, in the order of picking
    MarbleRef selectedMarble;     // the selected marble, or null

    // ---- operations, called by the collection screen, the buttons and the tiles ----

    // A new or changed marble from the collection: it leaves the roster (matched by the
    // old name -- `previousName` when given, else its name -- or as the same record), the
    // stored roster is rewritten, its roster and pool tiles go (the first found by the new
    // name or `previousName` in each list, and the tile of every record that left) and it
    // is shown as the last pool tile. A pick of it (same record or old name) is dropped
    // with its picked tile. The first roster marble is selected when the roster is not
    // empty.
    void AddOneMarble(const MarbleRef& newMarble, const std::optional<std::string>& previousName);
    // A marble deleted from the collection leaves the roster, the pool, the picked list
    // and their tiles (matched by name or as the same record: every record of the name
    // loses its tile); the roster is stored and the first roster marble selected when
    // there is one.
    void DeleteForever(const MarbleRef& newMarble);
    // The picked marbles join the end of the roster in picking order (each selected in
    // turn, the roster stored once); then the racing marbles view is shown.
    void AddSelectedMarblesToRace();
    // Picks a marble whose tile is a pool tile or unpicks a picked one (a press on a pool
    // or picked tile). Writes an error line and does nothing when the record has no tile.
    void ToggleMarbleSelection(const MarbleRef& marble);
    // Takes the selected marble out of a roster of at least 3 and back into the pool;
    // selects the marble before it (or the first; the last when the roster shrank past
    // that position).
    void DeleteSelectedMarble();
    // With at least 2 roster marbles: shows the loading overlay and gives the race's
    // set-up: the roster as it is now (a list of its own, sharing the records) and the
    // stored favourite; the seed is the starter's to draw. None when it starts nothing.
    std::optional<RaceSetup> StartRace();
    // `marble` becomes the selected marble and is stored as the favourite; the screen
    // shows it (a press on a roster tile).
    void SelectMarble(const MarbleRef& marble);

    // Loads the roster from the store and rebuilds the roster tiles.
    void LoadRacingMarbles();
    // Loads the collection, drops the roster's names from it and rebuilds the pool tiles;
    // the picked tiles are cleared.
    void LoadMarbleObjects();

    // ---- inspection ----
    const std::unordered_map<MarbleRef, engine::GameObject*>& tileMap() const { return tileMap_; }
    engine::GameObject* tileOf(const MarbleRef& marble) const;

private:
    friend class RosterRulesTestAccess;

    // Loads the roster, and the pool when asked, where they are still missing.
    void loadMissing(bool pool);
    // A new tile for `marble` in `list`, wired to the operation a press on it makes, and
    // entered into the tile map.
    void showTile(TileList list, const MarbleRef& marble);
    // Enters `tile` for `marble`, destroying an older tile of that record first.
    void enterTile(const MarbleRef& marble, engine::GameObject& tile);
    // Drops the entry of `marble` and destroys its tile, if it has one.
    void dropTileOf(const MarbleRef& marble);
    // Drops whichever entry holds `tile` and destroys the tile.
    void dropTile(engine::GameObject& tile);
    // Drops the tile of each of `records` that still has one.
    void dropTilesOf(const MarbleList& records);
    // Drops every tile of `list`.
    void dropTiles(TileList list);
    // Drops picks matching `name` or the record itself, with their tiles.
    void dropPicks(const MarbleRef& marble, const std::string& name);
    // The roster and pool tiles found by the new or previous name go (at most one each).
    void dropNamedTile(TileList list, const std::string& name, const std::string* previousName);
    void storeRoster();
    void selectFirstIfAny();

    RosterScreen& screen_;
    std::unordered_map<MarbleRef, engine::GameObject*> tileMap_;
    // The same pairs the other way round (each tile shows one record), so that dropping a
    // tile does not walk the whole map.
    std::unordered_map<const engine::GameObject*, MarbleRef> recordOfTile_;
};

}  // namespace game
