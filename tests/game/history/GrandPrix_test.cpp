// Grand Prix points and standings: one table of small championships, each with the
// standings it must give.
#include "game/history/GrandPrix.h"

#include <gtest/gtest.h>

namespace game {
namespace {

constexpr std::optional<int> dnf = std::nullopt;

TEST(GrandPrix, PointsPerPlace) {
    const std::pair<std::optional<int>, int> table[] = {{1, 25}, {2, 18}, {3, 15},  {4, 12}, {5, 10},
                                                        {6, 8},  {7, 6},  {8, 4},   {9, 2},  {10, 1},
                                                        {11, 0}, {14, 0}, {dnf, 0}, {0, 0},  {-3, 0}};
    for (const auto& [place, points] : table) {
        SCOPED_TRACE(place ? std::to_string(*place) : "not finished");
        EXPECT_EQ(GrandPrixPoints(place), points);
    }
}

struct Case {
    const char* what;
    std::vector<std::string> names;                      // roster order
    std::vector<std::vector<std::optional<int>>> races;  // places in roster order, per race
    // Expected standings, best first: name, points, wins, that race's points, places gained.
    struct Row {
        const char* name;
        int points, wins, lastRacePoints, gained;
    };
    std::vector<Row> expected;
};

TEST(GrandPrix, StandingsAndTieBreaks) {
    const Case cases[] = {
        {"one race: the places, nothing gained",
         {"A", "B", "C"},
         {{2, 1, 3}},
         {{"B", 25, 1, 25, 0}, {"A", 18, 0, 18, 0}, {"C", 15, 0, 15, 0}}},
        {"points add up; equal points and wins go to the better latest race",
         {"A", "B", "C"},
         {{1, 2, 3}, {3, 2, 1}, {3, 1, 2}},
         // after two: C 40 and A 40 (C won the latest), B 36; after three: B 61, C 58, A 55
         {{"B", 61, 1, 25, 2}, {"C", 58, 1, 18, -1}, {"A", 55, 1, 15, -1}}},
        {"equal points: more wins first, then the better latest race",
         {"A", "B", "C", "D", "E", "F"},
         {{1, 3, 2, 4, 5, 6}, {dnf, 5, 1, 2, 3, 4}},
         // A 25 (a win), E 25 (third in the latest), B 25 (fifth in the latest)
         {{"C", 43, 1, 25, 1},
          {"D", 30, 0, 18, 2},
          {"A", 25, 1, 0, -2},
          {"E", 25, 0, 15, 1},
          {"B", 25, 0, 10, -2},
          {"F", 20, 0, 12, 0}}},
        {"equal points and wins, twice over",
         {"A", "B", "C", "D"},
         {{1, 4, 2, 3}, {4, 1, 3, 2}},
         // A 37 and B 37 with a win each, C 33 and D 33 with none: the latest race decides
         {{"B", 37, 1, 25, 3}, {"A", 37, 1, 12, -1}, {"D", 33, 0, 18, 0}, {"C", 33, 0, 15, -2}}},
        {"a marble that does not finish scores nothing and loses the tie",
         {"A", "B", "C"},
         {{1, 2, dnf}, {dnf, 2, 1}},
         // A 25 and C 25 with a win each: C won the latest, A did not finish it
         {{"B", 36, 0, 18, 1}, {"C", 25, 1, 25, 1}, {"A", 25, 1, 0, -2}}},
        {"all equal to the end: roster order",
         {"A", "B"},
         {{dnf, dnf}},
         {{"A", 0, 0, 0, 0}, {"B", 0, 0, 0, 0}}},
        {"an eleventh place and below score nothing",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"},
         {{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
         {{"L", 25, 1, 25, 0},
          {"K", 18, 0, 18, 0},
          {"J", 15, 0, 15, 0},
          {"I", 12, 0, 12, 0},
          {"H", 10, 0, 10, 0},
          {"G", 8, 0, 8, 0},
          {"F", 6, 0, 6, 0},
          {"E", 4, 0, 4, 0},
          {"D", 2, 0, 2, 0},
          {"C", 1, 0, 1, 0},
          {"B", 0, 0, 0, 0},
          {"A", 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GrandPrixRaceResult> races;
        for (const auto& places : c.races) races.push_back({c.names, places});
        const auto standings = GrandPrixStandings(races);
        ASSERT_EQ(standings.size(), c.expected.size());
        for (std::size_t i = 0; i < standings.size(); ++i) {
            SCOPED_TRACE(c.expected[i].name);
            EXPECT_EQ(standings[i].name, c.expected[i].name);
            EXPECT_EQ(standings[i].position, static_cast<int>(i) + 1);
            EXPECT_EQ(standings[i].points, c.expected[i].points);
            EXPECT_EQ(standings[i].wins, c.expected[i].wins);
            EXPECT_EQ(standings[i].lastRacePoints, c.expected[i].lastRacePoints);
            EXPECT_EQ(standings[i].PlacesGained(), c.expected[i].gained);
        }
    }
}

TEST(GrandPrix, CoursesAreTakenInOrderAndAgainFromTheFirst) {
    const std::vector<std::string> four{"a", "b", "c", "d"};
    EXPECT_EQ(GrandPrixCourses(3, four), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(GrandPrixCourses(5, four), (std::vector<std::string>{"a", "b", "c", "d", "a"}));
    EXPECT_EQ(GrandPrixCourses(3, {"only"}), (std::vector<std::string>{"only", "only", "only"}));
    EXPECT_TRUE(GrandPrixCourses(3, {}).empty());
    EXPECT_EQ(GrandPrixCourses(5, StartingAt(four, "c")),
              (std::vector<std::string>{"c", "d", "a", "b", "c"}));
    EXPECT_EQ(StartingAt(four, "none"), four);
}

TEST(GrandPrix, StoredRacesAreFoundByIdInTheOrderRun) {
    GrandPrixEntry gp;
    gp.roster = {{"A", "#FFFFFF", "A", {}, {}}, {"B", "#000000", "B", {}, {}}};
    gp.courses = {"x", "y", "z"};
    EXPECT_EQ(StandingsOf(gp, {}).front().name, "A");  // before any race: roster order
    std::vector<RaceEntry> stored(3);
    // Newest first, as the store gives them; the second race's roster order differs.
    stored[0].id = 9;
    stored[0].runners = {{"B", "", "B", 1, 10.0}, {"A", "", "A", 2, 11.0}};
    stored[1].id = 5;  // another race, not of this Grand Prix
    stored[1].runners = {{"A", "", "A", 1, 10.0}, {"B", "", "B", 2, 11.0}};
    stored[2].id = 4;
    stored[2].runners = {{"A", "", "A", 2, 10.0}, {"B", "", "B", std::nullopt, std::nullopt}};
    gp.raceIds = {4, 9};
    ASSERT_EQ(RacesOf(gp, stored).size(), 2u);
    EXPECT_EQ(RacesOf(gp, stored)[0]->id, 4);
    const auto standings = StandingsOf(gp, stored);
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(standings[0].name, "A");  // 18 + 18 = 36 against 0 + 25
    EXPECT_EQ(standings[0].points, 36);
    EXPECT_EQ(standings[1].points, 25);
    EXPECT_EQ(standings[1].wins, 1);
}

}  // namespace
}  // namespace game
