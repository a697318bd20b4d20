// Text under a marble key that is not a marble document (hand-edited, written by another
// version, damaged) must never be lost to the save that follows the empty load.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/store/SaveSystem.h"
#include "game/store/StoreFixture.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

class UnreadableDocumentTest : public testing::StoreTest {};

// Each text fails at a different point: nothing to parse, JSON that ends early, no "items" key,
// "items" as an object instead of an array, and a colour given as a number instead of a string.
const char* const kUnreadableTexts[] = {
    "",
    R"({"items":[{"name":"Red","color":"#FF0000"})",  // cut short
    R"({"marbles":[]})",
    R"({"items":{"name":"Red"}})",
    R"({"items":[{"name":"Red","color":16711680}]})",
};

TEST_F(UnreadableDocumentTest, ACollectionLoadKeepsTheTextAsideAndTheStartUpSaveLeavesItThere) {
    for (const char* text : kUnreadableTexts) {
        SCOPED_TRACE(text);
        // Every text needs an empty store. With the previous text's copy still under
        // "marbles.unreadable", the next one would go to a numbered key and the checks below would
        // fail.
        TearDown();
        SetUp();
        prefs().setString(kMarblesKey, text);

        // Starts after the set-up, so that only lines logged by the load are counted.
        engine::log::LogCapture capture;
        const MarbleListPtr loaded = SaveSystem::LoadMarbles();
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(loaded->empty());
        const Lines lines = capture.texts();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "Loading marbles");
        EXPECT_EQ(lines[1], "Loading marbles");
        EXPECT_TRUE(lines[2].starts_with("Cannot read the marbles stored under \"marbles\" (")) << lines[2];
        EXPECT_TRUE(lines[2].ends_with("); their text is kept under \"marbles.unreadable\"")) << lines[2];
        EXPECT_EQ(capture.errorCount(), 1u);
        // The fallback "absent" tells a kept empty text from a missing key, which matters for the
        // first entry, "".
        EXPECT_EQ(prefs().getString("marbles.unreadable", "absent"), text);

        // The start-up's pattern: an empty collection gets the default marbles.
        if (loaded->empty()) SaveSystem::SaveMarbles({marble("Red", "#FF0000"), marble("Blue", "#0000FF")});
        // The save replaced the bad text under the marbles key, so this load reads two marbles,
        // while the copy set aside is unchanged.
        EXPECT_EQ(SaveSystem::LoadMarbles()->size(), 2u);
        EXPECT_EQ(prefs().getString("marbles.unreadable", "absent"), text);
    }
}

// Follows the choice of key for a kept text: a key that already holds the same text is used again,
// and one that holds something else is passed over for the next number.
TEST_F(UnreadableDocumentTest, ADifferentUnreadableTextIsKeptBesideTheFirstAndTheSameOneOnlyOnce) {
    struct Step {
        const char* stored;
        const char* keptAs;
    };
    // Occupies number 3 with a float, so the third bad text has to skip from ".2" to ".4" and
    // leave the 1.0 in place.
    prefs().setFloat("marbles.unreadable.3", 1.0f);  // not a text: never taken for a kept copy
    // The steps share one store, so their order matters. The second text finds the plain key taken
    // and goes to ".2"; when it returns in the last step, it matches that copy and gets no ".5".
    const Step steps[] = {
        {"first bad text", "marbles.unreadable"},
        {"first bad text", "marbles.unreadable"},  // loaded twice before anything saved
        {"second bad text", "marbles.unreadable.2"},
        {"third bad text", "marbles.unreadable.4"},
        {"second bad text", "marbles.unreadable.2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stored);
        prefs().setString(kMarblesKey, step.stored);
        engine::log::LogCapture capture;
        SaveSystem::LoadMarbles();
        ASSERT_EQ(capture.errorCount(), 1u);
        // The error is the last line of the load and names the key that was used, also when the
        // copy was there before.
        EXPECT_TRUE(capture.texts().back().ends_with(std::string("kept under \"") + step.keptAs + "\""));
        EXPECT_EQ(prefs().getString(step.keptAs), step.stored);
    }
    // Read again after all steps, to show that no later step overwrote an earlier copy or the
    // float.
    EXPECT_EQ(prefs().getString("marbles.unreadable"), "first bad text");
    EXPECT_EQ(prefs().getString("marbles.unreadable.2"), "second bad text");
    EXPECT_EQ(prefs().getFloat("marbles.unreadable.3"), 1.0f);
    EXPECT_EQ(prefs().getString("marbles.unreadable.4"), "third bad text");
}

TEST_F(UnreadableDocumentTest, AnUnreadableRosterLoadsAsNoRosterWithoutReadingTheCollection) {
    // A readable collection is stored first, so the empty roster below can only come from the
    // roster's own text.
    SaveSystem::SaveMarbles({marble("Red", "#FF0000")});
    const std::string bad = R"({"items":"Red"})";
    prefs().setString(kRacingMarblesKey, bad);

    engine::log::LogCapture capture;
    const MarbleListPtr roster = SaveSystem::LoadRacingMarbles();
    ASSERT_NE(roster, nullptr);
    EXPECT_TRUE(roster->empty());
    // Comparing the whole log shows that the collection was not read: a collection load would have
    // added "Loading marbles" lines.
    EXPECT_EQ(capture.texts(),
              (Lines{"Loading racing marbles", "Loading racing marbles",
                     "Cannot read the marbles stored under \"racingMarbles\" (items is not an array); "
                     "their text is kept under \"racingMarbles.unreadable\""}));
    EXPECT_EQ(prefs().getString("racingMarbles.unreadable"), bad);

    SaveSystem::SaveRacingMarbles({marble("Red", "#FF0000")});
    EXPECT_EQ(prefs().getString("racingMarbles.unreadable"), bad);
    // Red is in the saved collection too, so the roster loads with it. The next test shows the
    // same roster coming back empty when the collection cannot be read.
    EXPECT_EQ(SaveSystem::LoadRacingMarbles()->size(), 1u);
}

// Here the roster's text is good and the collection's is bad. Loading the roster reads the
// collection as well, finds 0 marbles there and so returns none.
TEST_F(UnreadableDocumentTest, AnUnreadableCollectionEmptiesTheRosterButKeepsBothTexts) {
    prefs().setString(kMarblesKey, "not json");
    SaveSystem::SaveRacingMarbles({marble("Red", "#FF0000")});
    engine::log::LogCapture capture;
    EXPECT_TRUE(SaveSystem::LoadRacingMarbles()->empty());
    // The single error is the collection's, as the roster's own text can be read.
    EXPECT_EQ(capture.errorCount(), 1u);
    EXPECT_EQ(capture.count("Number of all marbles: 0"), 1u);
    EXPECT_EQ(prefs().getString("marbles.unreadable"), "not json");
    // The stored roster still names Red: the load returns an empty list but does not write it
    // back, so the player's choice is not lost.
    EXPECT_NE(prefs().getString(kRacingMarblesKey).find("Red"), std::string::npos);
}

TEST_F(UnreadableDocumentTest, AFloatUnderAMarbleKeyIsKeptAsideAsTheFloatItIs) {
    struct Case {
        const char* key;
        float stored;
        MarbleListPtr (*load)();
    };
    // Both values are exact in binary, so the comparisons with == below need no tolerance.
    const Case cases[] = {
        {kMarblesKey, 2.5f, &SaveSystem::LoadMarbles},
        {kRacingMarblesKey, -0.75f, &SaveSystem::LoadRacingMarbles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        prefs().setFloat(key, c.stored);
        engine::log::LogCapture capture;
        EXPECT_TRUE(c.load()->empty());
        ASSERT_EQ(capture.errorCount(), 1u);
        EXPECT_EQ(capture.texts().back(), "Cannot read the marbles stored under \"" + key + "\" (a number, " +
                                              engine::log::formatFloat(c.stored) +
                                              ", not a text); the number is kept under \"" + key +
                                              ".unreadable\"");
        // Reads the raw value to check its type: the number must be kept as a float, not as text
        // such as "2.5".
        const auto kept = prefs().value(key + ".unreadable");
        ASSERT_TRUE(kept.has_value());
        ASSERT_TRUE(std::holds_alternative<float>(*kept));
        EXPECT_EQ(std::get<float>(*kept), c.stored);

        // A second load finds the number already kept; the save that follows leaves it.
        c.load();
        // A ".2" key would mean that the second load had not recognised its own number and had
        // kept it twice.
        EXPECT_FALSE(prefs().hasKey(key + ".unreadable.2"));
        // Both keys are saved, so whichever one held the float in this case is overwritten.
        SaveSystem::SaveMarbles({marble("Red", "#FF0000")});
        SaveSystem::SaveRacingMarbles({marble("Red", "#FF0000")});
        EXPECT_EQ(prefs().getFloat(key + ".unreadable"), c.stored);
    }
}

}  // namespace
}  // namespace game
