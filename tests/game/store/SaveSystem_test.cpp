/*
 * Checks how marble lists go into the preferences store and come back, for two keys: the whole
 * collection and the racing roster. A save merges records by name, writes its own key and flushes;
 * a load parses the text into new records and logs its steps. Loading the roster also loads the
 * collection, because only marbles whose names are in it are kept. Tests that need a roster back
 * therefore have to store a collection as well. Some tests write the JSON by hand to reach states
 * that a save would not produce.
 */
#include "game/store/SaveSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/store/StoreFixture.h"
#include "support/TempDir.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

class SaveSystemTest : public testing::StoreTest {};

// Gives the names in list order, duplicates included. It dereferences each entry, so the list must
// hold no null.
std::vector<std::string> namesOf(const MarbleList& list) {
    std::vector<std::string> names;
    for (const auto& m : list) names.push_back(m->name);
    return names;
}

TEST_F(SaveSystemTest, ASaveKeepsTheEarliestRecordOfEachNameAndLeavesTheCallersListAlone) {
    // The empty reference is skipped rather than dereferenced.
    const MarbleList given = {marble("Red", "#FF0000"), marble("Red", "#00FF00"), nullptr,
                              marble("Blue", "#0000FF")};
    // Copies the pointers, not the records, so the comparison after the save checks identity and
    // order but would not notice a changed field.
    const MarbleList before = given;
    engine::log::LogCapture capture;
    SaveSystem::SaveMarbles(given);
    EXPECT_TRUE(capture.lines().empty());  // a save writes no log line
    EXPECT_EQ(given, before);              // same records, same order

    // Four entries become two: the first Red with #FF0000 wins over the later #00FF00, the null is
    // dropped, and Blue keeps its place after Red.
    EXPECT_EQ(prefs().getString(kMarblesKey),
              R"({"items":[{"selectedBorder":null,"name":"Red","color":"#FF0000","imageBase64":""},)"
              R"({"selectedBorder":null,"name":"Blue","color":"#0000FF","imageBase64":""}]})");
}

TEST_F(SaveSystemTest, NamesCompareExactly) {
    // Names are compared byte by byte, with no folding of case, trimming of spaces or Unicode
    // normalisation. The last pair looks the same on screen but is two bytes against three; if the
    // names were treated as equal, the save would keep one record and the list below would be too
    // short.
    const std::pair<const char*, const char*> distinct[] = {
        {"Red", "red"},
        {"Red", "Red "},
        {"Red", " Red"},
        {"\xC3\xA9", "e\xCC\x81"},  // é composed / decomposed
    };
    for (const auto& [a, b] : distinct) {
        SCOPED_TRACE(std::string(a) + "|" + b);
        SaveSystem::SaveMarbles({marble(a, "#111111"), marble(b, "#222222")});
        EXPECT_EQ(namesOf(*SaveSystem::LoadMarbles()), (std::vector<std::string>{a, b}));
    }
}

TEST_F(SaveSystemTest, EachSaveFunctionWritesOnlyItsOwnKey) {
    struct Case {
        void (*save)(const MarbleList&);
        const char* written;
        const char* untouched;
    };
    const Case cases[] = {{SaveSystem::SaveMarbles, kMarblesKey, kRacingMarblesKey},
                          {SaveSystem::SaveRacingMarbles, kRacingMarblesKey, kMarblesKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // Tears the fixture down and sets it up again for an empty store. Without this, the second
        // case would find the collection key that the first one wrote.
        TearDown();
        SetUp();
        c.save({marble("A", "#000000")});
        EXPECT_TRUE(prefs().hasKey(c.written));
        EXPECT_FALSE(prefs().hasKey(c.untouched));
    }
}

TEST_F(SaveSystemTest, ASaveIsFlushedAtOnce) {
    testsupport::TempDir temp;
    const std::string path = temp.file("prefs.sqlite3");
    // A file replaces the fixture's store here. The test never calls flush, so the text can reach
    // the second connection only if SaveMarbles flushes by itself.
    engine::Preferences::set(engine::PreferencesStore::open(path));
    SaveSystem::SaveMarbles({marble("A", "#000000")});
    // A second connection reads what is on disk now, not what the first holds in memory.
    EXPECT_EQ(engine::PreferencesStore::open(path)->getString(kMarblesKey), prefs().getString(kMarblesKey));
}

TEST_F(SaveSystemTest, TwoLoadsGiveDifferentRecordsWithEqualFields) {
    const MarbleList saved = {marble("A", "#010203", "QUJD"), marble("B", "#040506")};
    // The collection has to be saved too, or the roster load below would drop both marbles as
    // unknown.
    SaveSystem::SaveMarbles(saved);
    SaveSystem::SaveRacingMarbles(saved);
    for (auto load : {SaveSystem::LoadMarbles, SaveSystem::LoadRacingMarbles}) {
        const MarbleListPtr first = load();
        const MarbleListPtr second = load();
        // These are pointer comparisons: neither the list nor its records may be shared between
        // loads, so a caller can edit one result without changing another.
        ASSERT_NE(first, second);
        ASSERT_EQ(first->size(), 2u);
        ASSERT_EQ(second->size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_NE((*first)[i], (*second)[i]);
            // The records handed to the save are not given back either; they are rebuilt from the
            // stored text.
            EXPECT_NE((*first)[i], saved[i]);
            EXPECT_EQ((*first)[i]->name, (*second)[i]->name);
            EXPECT_EQ((*first)[i]->color, (*second)[i]->color);
            EXPECT_EQ((*first)[i]->imageBase64, saved[i]->imageBase64);
        }
    }
}

// Which lines each load writes, in order, for each state of the store.
TEST_F(SaveSystemTest, LoadsLogTheirLinesInOrder) {
    struct Case {
        const char* label;
        const char* marbles;  // nullptr: key absent
        const char* roster;
        bool loadRoster;
        Lines lines;
        std::size_t count;
    };
    const char* two = R"({"items":[{"name":"A","color":"#1"},{"name":"B","color":"#2"}]})";
    // A load logs its opening line, then the same line again if the key exists or a "No ..." line
    // if it does not; an empty items array counts as existing. A missing roster ends there, after
    // two lines. A stored roster goes on to load the collection, which adds that load's own two
    // lines and the total, five in all, even when the roster is empty.
    const Case cases[] = {
        {"empty store, collection", nullptr, nullptr, false, {"Loading marbles", "No marbles to load"}, 0},
        {"empty items, collection",
         R"({"items":[]})",
         nullptr,
         false,
         {"Loading marbles", "Loading marbles"},
         0},
        {"two marbles", two, nullptr, false, {"Loading marbles", "Loading marbles"}, 2},
        {"empty store, roster",
         nullptr,
         nullptr,
         true,
         {"Loading racing marbles", "No racing marbles to load"},
         0},
        {"empty roster items, no collection",
         nullptr,
         R"({"items":[]})",
         true,
         {"Loading racing marbles", "Loading racing marbles", "Loading marbles", "No marbles to load",
          "Number of all marbles: 0"},
         0},
        {"roster and collection",
         two,
         R"({"items":[{"name":"B","color":"#2"}]})",
         true,
         {"Loading racing marbles", "Loading racing marbles", "Loading marbles", "Loading marbles",
          "Number of all marbles: 2"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        // The text is set directly, so a key can stay absent and elements may carry just name and
        // color.
        if (c.marbles) prefs().setString(kMarblesKey, c.marbles);
        if (c.roster) prefs().setString(kRacingMarblesKey, c.roster);
        engine::log::LogCapture capture;
        const MarbleListPtr loaded =
            c.loadRoster ? SaveSystem::LoadRacingMarbles() : SaveSystem::LoadMarbles();
        // Even an absent key gives an empty list rather than null, so callers need no null check.
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->size(), c.count);
        EXPECT_EQ(capture.texts(), c.lines);
        EXPECT_EQ(capture.errorCount(), 0u);
        // In particular, loading from an empty store must not create the key.
        EXPECT_EQ(prefs().hasKey(kMarblesKey), c.marbles != nullptr);  // a load writes nothing
    }
}

TEST_F(SaveSystemTest, TheRosterKeepsOnlyMarblesOfTheCollectionWithTheRostersOwnLook) {
    SaveSystem::SaveMarbles({marble("A", "#AA0000", "Q09MTA=="), marble("B", "#00BB00")});
    // Written by hand: a save would merge the two A records.
    prefs().setString(kRacingMarblesKey,
                      R"({"items":[)"
                      R"({"selectedBorder":null,"name":"X","color":"#FFFFFF","imageBase64":""},)"
                      R"({"selectedBorder":null,"name":"A","color":"#0000AA","imageBase64":"Uk9TVEVS"},)"
                      R"({"selectedBorder":null,"name":"b","color":"#00BB00","imageBase64":""},)"
                      R"({"selectedBorder":null,"name":"B","color":"#00BB00","imageBase64":""},)"
                      R"({"selectedBorder":null,"name":"A","color":"#0000AB","imageBase64":""}]})");
    engine::log::LogCapture capture;
    const MarbleListPtr roster = SaveSystem::LoadRacingMarbles();
    // Of the five stored records, X is not in the collection and b differs from B in case, so both
    // go. The two A records stay, in stored order: a load filters but does not merge duplicates.
    EXPECT_EQ(namesOf(*roster), (std::vector<std::string>{"A", "B", "A"}));
    // The collection has #AA0000 for A; the roster's own colour and picture are kept, as the
    // collection is used for its names alone.
    EXPECT_EQ(roster->at(0)->color, "#0000AA");
    EXPECT_EQ(roster->at(0)->imageBase64, "Uk9TVEVS");
    EXPECT_EQ(roster->at(2)->color, "#0000AB");
    // The number is the size of the collection, A and B, not the five stored or three kept roster
    // records.
    EXPECT_EQ(capture.count("Number of all marbles: 2"), 1u);
    // The dropped X stays in the stored text until the roster is saved again.
    EXPECT_NE(prefs().getString(kRacingMarblesKey).find(R"("name":"X")"), std::string::npos);
}

}  // namespace
}  // namespace game
