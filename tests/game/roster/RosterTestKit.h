#pragma once
// Fixtures for the roster tests: marble records, an in-memory preferences store, the
// stored roster read back by name, and a fake roster screen that records every screen
// call the rules make.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/roster/RosterRules.h"
#include "game/roster/RosterScreen.h"
#include "game/store/MarbleDocument.h"
#include "game/store/SaveSystem.h"

namespace game {

// Reaches the tile map the way the set-up fills it.
class RosterRulesTestAccess {
public:
    static void enter(RosterRules& rules, const MarbleRef& marble, engine::GameObject& tile) {
        rules.enterTile(marble, tile);
    }
};

}  // namespace game

namespace rostertest {

using game::MarbleList;
using game::MarbleListPtr;
using game::MarbleRef;
using game::TileList;

inline MarbleRef marble(const std::string& name, const std::string& color = "#FF0000") {
    auto m = std::make_shared<game::Marble>();
    m->name = name;
    m->color = color;
    return m;
}

inline MarbleList marbles(const std::vector<std::string>& names) {
    MarbleList out;
    for (const auto& n : names) out.push_back(marble(n));
    return out;
}

inline std::vector<std::string> namesOf(const MarbleList& list) {
    std::vector<std::string> out;
    for (const auto& m : list) out.push_back(m ? m->name : "<null>");
    return out;
}

// The names in the stored roster document, or {"<absent>"} when the key is absent.
inline std::vector<std::string> storedRoster() {
    auto& prefs = engine::Preferences::get();
    if (!prefs.hasKey(game::kRacingMarblesKey)) return {"<absent>"};
    auto doc = game::readMarbleDocument(prefs.getString(game::kRacingMarblesKey));
    if (!doc) return {"<unreadable>"};
    return namesOf(doc->items);
}

inline const char* listName(TileList list) {
    switch (list) {
        case TileList::roster:
            return "roster";
        case TileList::pool:
            return "pool";
        case TileList::picked:
            return "picked";
    }
    return "?";
}

// Answers the screen calls with plain objects in three ordered lists and writes each call
// into `calls` as "<call> <list> <tile name>".
class FakeScreen : public game::RosterScreen {
public:
    engine::Scene scene{"fake", 9};
    std::map<TileList, std::vector<engine::GameObject*>> lists;
    std::vector<std::string> calls;
    std::map<const engine::GameObject*, std::function<void()>> presses;
    std::function<void(const MarbleRef&)> onSelect;

    void showSelected(const MarbleRef& m) override {
        calls.push_back("select " + m->name);
        if (onSelect) onSelect(m);
    }
    engine::GameObject* makeTile(TileList list, const MarbleRef& m, std::function<void()> onPress) override {
        engine::GameObject& tile = scene.createObject(m->name);
        lists[list].push_back(&tile);
        presses[&tile] = std::move(onPress);
        calls.push_back(std::string("make ") + listName(list) + " " + m->name);
        return &tile;
    }
    std::vector<engine::GameObject*> tilesOf(TileList list) override { return lists[list]; }
    // What a press on `tile` does.
    void press(const engine::GameObject& tile) {
        auto it = presses.find(&tile);
        ASSERT_TRUE(it != presses.end() && it->second) << "tile " << tile.name() << " has no press handler";
        it->second();
    }
    void destroyTile(engine::GameObject& tile) override {
        calls.push_back("destroy " + where(tile) + " " + tile.name());
        detach(tile);
        scene.destroy(tile);
    }
    void hideDeleteButton() override { calls.push_back("hide delete"); }
    void moveTile(engine::GameObject& tile, TileList to) override {
        calls.push_back(std::string("move ") + listName(to) + " " + tile.name());
        detach(tile);
        lists[to].push_back(&tile);
    }
    engine::GameObject* firstTileNamed(TileList list, std::string_view a, const std::string* b) override {
        for (engine::GameObject* t : lists[list])
            if (t->name() == a || (b && t->name() == *b)) return t;
        return nullptr;
    }
    void showRacingMarblesView() override { calls.push_back("show racing"); }
    void showLoadingOverlay() override { calls.push_back("show overlay"); }

    std::vector<std::string> names(TileList list) {
        std::vector<std::string> out;
        for (auto* t : lists[list]) out.push_back(t->name());
        return out;
    }
    bool isLive(const engine::GameObject* tile) {
        for (auto& [list, tiles] : lists)
            if (std::find(tiles.begin(), tiles.end(), tile) != tiles.end()) return true;
        return false;
    }
    std::string where(const engine::GameObject& tile) {
        for (auto& [list, tiles] : lists)
            if (std::find(tiles.begin(), tiles.end(), &tile) != tiles.end()) return listName(list);
        return "nowhere";
    }

private:
    void detach(engine::GameObject& tile) {
        for (auto& [list, tiles] : lists) std::erase(tiles, &tile);
    }
};

// Every entry of the tile map holds a live tile, no tile serves two records, and every
// listed tile is some record's.
inline void expectTileMapSound(const game::RosterRules& m, FakeScreen& screen) {
    std::set<const engine::GameObject*> seen;
    for (const auto& [record, tile] : m.tileMap()) {
        EXPECT_TRUE(screen.isLive(tile)) << "entry of " << record->name << " holds a destroyed tile";
        EXPECT_TRUE(seen.insert(tile).second) << "tile " << tile->name() << " serves two records";
    }
    for (auto& [list, tiles] : screen.lists)
        for (auto* t : tiles) EXPECT_TRUE(seen.count(t)) << "tile " << t->name() << " has no entry";
}

// A fresh in-memory store and a quiet log for each test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        engine::log::setStderrEnabled(false);
    }
    void TearDown() override {
        engine::Preferences::reset();
        engine::log::setStderrEnabled(true);
    }
    engine::log::LogCapture logs;
};

}  // namespace rostertest
