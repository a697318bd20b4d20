// How each roster operation changes the roster, the pool, the picks, the tile map, the
// stored roster and the favourite, and which screen calls it makes, in that order.
#include "game/roster/RosterRules.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

// Removes every record named `name`, and the record `same` itself: a record that the
// collection renamed in place no longer carries the name it was listed under.
// Returns the removed records.
MarbleList removeNamedOrSame(MarbleList& list, const std::string& name, const MarbleRef& same) {
    MarbleList removed;
    std::erase_if(list, [&](const MarbleRef& m) {
        const bool match = m == same || (m && m->name == name);
        if (match) removed.push_back(m);
        return match;
    });
    return removed;
}

MarbleRef firstNamed(const MarbleList& list, const std::string& name) {
    for (const MarbleRef& m : list)
        if (m && m->name == name) return m;
    return nullptr;
}

}  // namespace

engine::GameObject* RosterRules::tileOf(const MarbleRef& marble) const {
    auto it = tileMap_.find(marble);
    return it == tileMap_.end() ? nullptr : it->second;
}

void RosterRules::loadMissing(bool pool) {
    if (!racingMarbles) racingMarbles = SaveSystem::LoadRacingMarbles();
    if (pool && !allMarbles) allMarbles = SaveSystem::LoadMarbles();
}

void RosterRules::showTile(TileList list, const MarbleRef& marble) {
    std::function<void()> onPress;
    if (list == TileList::roster)
        onPress = [this, marble] { SelectMarble(marble); };
    else
        onPress = [this, marble] { ToggleMarbleSelection(marble); };
    if (engine::GameObject* tile = screen_.makeTile(list, marble, std::move(onPress)))
        enterTile(marble, *tile);
}

void RosterRules::enterTile(const MarbleRef& marble, engine::GameObject& tile) {
    auto [it, inserted] = tileMap_.try_emplace(marble, &tile);
    if (!inserted && it->second == &tile) return;
    recordOfTile_[&tile] = marble;
    if (inserted) return;
    // One tile per record: a record that already shows elsewhere (a pick of a marble the
    // collection just changed, or the other record of a shared name) loses the older tile.
    engine::GameObject* older = it->second;
    it->second = &tile;
    recordOfTile_.erase(older);
    screen_.destroyTile(*older);
}

void RosterRules::dropTileOf(const MarbleRef& marble) {
    auto it = tileMap_.find(marble);
    if (it == tileMap_.end()) return;
    engine::GameObject* tile = it->second;
    tileMap_.erase(it);
    recordOfTile_.erase(tile);
    screen_.destroyTile(*tile);
}

void RosterRules::dropTile(engine::GameObject& tile) {
    if (auto record = recordOfTile_.find(&tile); record != recordOfTile_.end()) {
        if (auto entry = tileMap_.find(record->second); entry != tileMap_.end() && entry->second == &tile)
            tileMap_.erase(entry);
        recordOfTile_.erase(record);
    }
    screen_.destroyTile(tile);
}

void RosterRules::dropTilesOf(const MarbleList& records) {
    // The search by name finds one tile a list; with two records of one name the other's
    // tile would stay, showing a marble that no longer races or waits in the pool.
    for (const MarbleRef& record : records) dropTileOf(record);
}

void RosterRules::dropTiles(TileList list) {
    for (engine::GameObject* tile : screen_.tilesOf(list)) dropTile(*tile);
}

void RosterRules::dropPicks(const MarbleRef& marble, const std::string& name) {
    // A pick of a marble that left the pool would otherwise add a stale or deleted record
    // to the race with the next add-to-race.
    std::vector<MarbleRef> dropped;
    std::erase_if(selectedMarbles, [&](const MarbleRef& m) {
        const bool drop = m == marble || (m && m->name == name);
        if (drop) dropped.push_back(m);
        return drop;
    });
    for (const MarbleRef& m : dropped) dropTileOf(m);
}

void RosterRules::dropNamedTile(TileList list, const std::string& name, const std::string* previousName) {
    engine::GameObject* tile = screen_.firstTileNamed(list, name, previousName);
    if (!tile) return;
    if (tile->name() == name)
        engine::log::info("Found a tile with the same name: " + name);
    else
        engine::log::info("Found a tile with the previous name: " + *previousName);
    dropTile(*tile);
}

void RosterRules::storeRoster() {
    SaveSystem::SaveRacingMarbles(*racingMarbles);
}

void RosterRules::selectFirstIfAny() {
    if (!racingMarbles->empty()) SelectMarble(racingMarbles->front());
}

void RosterRules::SelectMarble(const MarbleRef& marble) {
    selectedMarble = marble;
    SaveSystem::SaveLikedMarble(marble->name);
    screen_.showSelected(marble);
}

void RosterRules::LoadRacingMarbles() {
    racingMarbles = SaveSystem::LoadRacingMarbles();
    dropTiles(TileList::roster);
    for (const MarbleRef& marble : *racingMarbles) showTile(TileList::roster, marble);
}

void RosterRules::LoadMarbleObjects() {
    dropTiles(TileList::pool);
    dropTiles(TileList::picked);
    allMarbles = SaveSystem::LoadMarbles();
    if (racingMarbles) {
        std::unordered_set<std::string_view> racing;  // views of names held by the roster
        for (const MarbleRef& m : *racingMarbles) racing.insert(m->name);
        std::erase_if(*allMarbles, [&](const MarbleRef& m) { return racing.contains(m->name); });
    }
    for (const MarbleRef& marble : *allMarbles) showTile(TileList::pool, marble);
}

void RosterRules::AddOneMarble(const MarbleRef& newMarble, const std::optional<std::string>& previousName) {
    if (!newMarble) return;
    loadMissing(true);
    const std::string oldName = previousName ? *previousName : newMarble->name;
    MarbleList gone = removeNamedOrSame(*racingMarbles, oldName, newMarble);
    MarbleList fromPool = removeNamedOrSame(*allMarbles, oldName, newMarble);
    gone.insert(gone.end(), fromPool.begin(), fromPool.end());
    storeRoster();

    const std::string* previous = previousName ? &*previousName : nullptr;
    dropNamedTile(TileList::roster, newMarble->name, previous);
    dropNamedTile(TileList::pool, newMarble->name, previous);
    dropTilesOf(gone);
    dropPicks(newMarble, oldName);

    allMarbles->push_back(newMarble);
    const MarbleRef shown = firstNamed(*allMarbles, newMarble->name);
    showTile(TileList::pool, shown);
    selectFirstIfAny();
}

void RosterRules::DeleteForever(const MarbleRef& newMarble) {
    if (!newMarble) return;
    loadMissing(true);
    const std::string name = newMarble->name;
    MarbleList gone = removeNamedOrSame(*racingMarbles, name, newMarble);
    MarbleList fromPool = removeNamedOrSame(*allMarbles, name, newMarble);
    gone.insert(gone.end(), fromPool.begin(), fromPool.end());
    storeRoster();

    dropNamedTile(TileList::roster, name, nullptr);
    dropNamedTile(TileList::pool, name, nullptr);
    dropTilesOf(gone);
    dropPicks(newMarble, name);
    selectFirstIfAny();
}

void RosterRules::AddSelectedMarblesToRace() {
    loadMissing(false);
    if (!selectedMarbles.empty()) {
        const MarbleList picks = selectedMarbles;
        for (const MarbleRef& marble : picks) {
            racingMarbles->push_back(marble);
            dropTileOf(marble);
            showTile(TileList::roster, marble);
            SelectMarble(marble);
        }
        storeRoster();
        selectedMarbles.clear();
    }
    screen_.showRacingMarblesView();
}

void RosterRules::ToggleMarbleSelection(const MarbleRef& marble) {
    engine::GameObject* tile = tileOf(marble);
    if (!tile) {
        engine::log::error("Tile not found for marble: " + (marble ? marble->name : std::string()));
        return;
    }
    auto it = std::find(selectedMarbles.begin(), selectedMarbles.end(), marble);
    if (it != selectedMarbles.end()) {
        selectedMarbles.erase(it);
        screen_.moveTile(*tile, TileList::pool);
    } else {
        selectedMarbles.push_back(marble);
        screen_.moveTile(*tile, TileList::picked);
    }
}

void RosterRules::DeleteSelectedMarble() {
    const MarbleRef selected = selectedMarble;
    const bool hasTile = selected && tileOf(selected);
    engine::log::info(std::string("Delete selected marble") + (hasTile ? "True" : "False"));
    const std::size_t count = racingMarbles ? racingMarbles->size() : 0;
    if (count < 3) {
        engine::log::info("racing marbles count is " + std::to_string(count));
        return;
    }
    if (!hasTile) return;

    dropTileOf(selected);
    auto at = std::find(racingMarbles->begin(), racingMarbles->end(), selected);
    const long p = at == racingMarbles->end() ? -1 : static_cast<long>(at - racingMarbles->begin());
    // Another record of the same name leaves the roster with it; its roster tile must not
    // stay behind, showing a marble that no longer races.
    for (const MarbleRef& gone : removeNamedOrSame(*racingMarbles, selected->name, selected))
        dropTileOf(gone);

    loadMissing(true);
    allMarbles->push_back(selected);
    const MarbleRef shown = firstNamed(*allMarbles, selected->name);
    showTile(TileList::pool, shown);
    storeRoster();

    if (racingMarbles->empty()) {
        screen_.hideDeleteButton();
        selectedMarble = nullptr;
        return;
    }
    // Two records of one name both leave, so the marble before the removed one can lie
    // past the end of the shortened roster: the last marble stands in for it then.
    std::size_t next = p >= 1 ? static_cast<std::size_t>(p - 1) : 0;
    next = std::min(next, racingMarbles->size() - 1);
    SelectMarble((*racingMarbles)[next]);
}

std::optional<RaceSetup> RosterRules::StartRace() {
    if (!racingMarbles || racingMarbles->size() < 2) return std::nullopt;
    screen_.showLoadingOverlay();
    RaceSetup race;
    race.roster = std::make_shared<MarbleList>(*racingMarbles);
    race.favourite = SaveSystem::LoadLikedMarble();
    return race;
}

}  // namespace game
