/*
 * Checks the two functions behind a course's caption: the median of its winning times and the text
 * made from it. A table of small race histories goes through MedianWinnerTime, where races that do
 * not count must leave no value rather than a zero. The caption is compared as a whole string,
 * which fixes its rounding and plural too.
 */
#include "game/scenes/CoursePicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::RaceEntry;

// A keeps its 50 s even when nobody has won, and comes before B when B has: a median taken from
// any runner, or from the first, would give a wrong value.
RaceEntry race(const std::string& course, std::optional<double> winnerTime, bool replay = false) {
    RaceEntry e;
    e.course = course;
    e.replay = replay;
    e.runners.push_back({"A", "#FF0000", "A", winnerTime ? std::optional<int>(2) : std::nullopt, 50.0});
    if (winnerTime) e.runners.push_back({"B", "#00FF00", "B", 1, *winnerTime});
    return e;
}

TEST(CoursePickerTest, TheMedianCountsTheWinnersOfOneCourseOnly) {
    struct Case {
        std::vector<RaceEntry> races;
        std::optional<double> median;
        int count;
    };
    // The odd case is unsorted: 50, 30, 41 must be ordered to give 41, not the 30 in its middle.
    const std::vector<Case> cases{
        {{}, std::nullopt, 0},
        {{race("canyon", 40.0)}, std::nullopt, 0},                                         // another course
        {{race("foundry", 40.0, true)}, std::nullopt, 0},                                  // a replay
        {{race("foundry", std::nullopt)}, std::nullopt, 0},                                // no winner
        {{race("foundry", 40.0), race("canyon", 10.0)}, 40.0, 1},                          // one race
        {{race("foundry", 50.0), race("foundry", 30.0), race("foundry", 41.0)}, 41.0, 3},  // odd
        {{race("foundry", 50.0), race("foundry", 30.0)}, 40.0, 2},  // even: the middle two
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto times = game::MedianWinnerTime(cases[i].races, "foundry");
        ASSERT_EQ(times.has_value(), cases[i].median.has_value()) << i;
        if (!times) continue;
        EXPECT_DOUBLE_EQ(times->median, *cases[i].median) << i;
        EXPECT_EQ(times->races, cases[i].count) << i;
    }
}

TEST(CoursePickerTest, TheCaptionSaysTheMedianOrThatTheCourseIsNew) {
    EXPECT_EQ(game::CoursePickerCaption("Canyon", std::nullopt), "Canyon \u00b7 not raced yet");
    EXPECT_EQ(game::CoursePickerCaption("Canyon", game::CourseTimes{57.94, 1}),
              "Canyon \u00b7 median 57.9 s over 1 race");
    EXPECT_EQ(game::CoursePickerCaption("Foundry", game::CourseTimes{44.0, 12}),
              "Foundry \u00b7 median 44.0 s over 12 races");
}

}  // namespace
