// Career figures counted from a table of races.
#include "game/history/Career.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct Row {
    std::int64_t id;
    bool replay;
    // An empty place means that the runner did not finish.
    std::vector<std::pair<std::string, std::optional<int>>> places;  // roster order
};

// Builds race entries in the order of the rows, with ids taken from the rows and not from their
// position, so a test decides the table order itself.
std::vector<RaceEntry> races(const std::vector<Row>& rows) {
    std::vector<RaceEntry> out;
    for (const Row& row : rows) {
        RaceEntry r;
        r.id = row.id;
        r.replay = row.replay;
        for (const auto& [name, place] : row.places) {
            RaceRunner runner{name, "#FFFFFF", name, place, std::nullopt};
            // Time is 10 * place + id: third place in race 4 gives 34.0. The id part makes the
            // same place give a different time in each race, so a best time shows which race it
            // came from. A runner without a place keeps no time.
            if (place) runner.time = 10.0 * *place + static_cast<double>(row.id);
            r.runners.push_back(runner);
        }
        out.push_back(r);
    }
    return out;
}

TEST(Career, FiguresFromATableOfRaces) {
    // Given newest first, as the store gives them.
    const auto table = races({
        {5, true, {{"A", 1}, {"B", 2}}},                       // replay: not counted
        {4, false, {{"A", 4}, {"B", 1}, {"C", 2}, {"D", 3}}},  //
        {3, false, {{"A", std::nullopt}, {"B", 1}}},           // A did not finish
        {2, false, {{"A", 3}, {"C", 1}, {"B", 2}}},            //
        {1, false, {{"A", 1}, {"B", 2}}},                      //
    });
    struct Expect {
        const char* name;
        int races, wins, podiums;
        std::optional<double> best;
        std::vector<std::optional<int>> recent;
    };
    // A's unfinished race counts among the four races and appears in the recent places, but adds
    // no podium and no time. Fourth place is no podium, so A has two. Counting replay 5 would give
    // A a fifth race and a second win. Recent places run oldest first, the reverse of the table.
    const Expect expected[] = {
        {"A", 4, 1, 2, 11.0, {1, 3, std::nullopt, 4}},
        {"B", 4, 2, 4, 13.0, {2, 2, 1, 1}},
        {"C", 2, 1, 2, 12.0, {1, 2}},
        {"D", 1, 0, 1, 34.0, {3}},
    };
    const auto careers = ComputeCareers(table);
    // Stops the test on a wrong count, because the loop indexes both lists together.
    ASSERT_EQ(careers.size(), std::size(expected));
    for (std::size_t i = 0; i < careers.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(careers[i].name, expected[i].name);
        EXPECT_EQ(careers[i].races, expected[i].races);
        EXPECT_EQ(careers[i].wins, expected[i].wins);
        EXPECT_EQ(careers[i].podiums, expected[i].podiums);
        EXPECT_EQ(careers[i].bestTime, expected[i].best);
        EXPECT_EQ(careers[i].recentPlaces, expected[i].recent);
        const Career one = CareerOf(table, expected[i].name);
        EXPECT_EQ(one.races, careers[i].races);
        EXPECT_EQ(one.recentPlaces, careers[i].recentPlaces);
    }
    // An unknown name gives a career of zeros without a best time, not a failure.
    EXPECT_EQ(CareerOf(table, "Nobody").races, 0);
    EXPECT_EQ(CareerOf(table, "Nobody").bestTime, std::nullopt);
}

TEST(Career, TheChartKeepsTheLatestTwentyPlaces) {
    std::vector<Row> rows;
    // These rows run oldest first, unlike the other tables, yet the places are again expected by
    // rising id. The order must therefore come from the ids and not from the position in the
    // table.
    for (int i = 1; i <= 25; ++i) rows.push_back({i, false, {{"A", (i % 3) + 1}, {"B", std::nullopt}}});
    const Career a = CareerOf(races(rows), "A");
    // The limit cuts only the chart; the race count still covers all 25.
    EXPECT_EQ(a.races, 25);
    ASSERT_EQ(a.recentPlaces.size(), Career::recentLimit);
    EXPECT_EQ(a.recentPlaces.front(), (6 % 3) + 1);  // race 6 is the oldest kept
    EXPECT_EQ(a.recentPlaces.back(), (25 % 3) + 1);
}

TEST(Career, ACourseCountsOnlyTheRacesRunOnIt) {
    auto table = races({
        {4, false, {{"A", 2}, {"B", 1}}},
        {3, false, {{"A", 1}, {"B", 2}}},
        {2, true, {{"A", 1}, {"B", 2}}},
        {1, false, {{"A", 1}, {"B", std::nullopt}}},
    });
    const char* courses[] = {"pegs", "marble-run", "pegs", "marble-run"};
    // Rows carry no course, so it is set afterwards by position: races 4 and 2 are on "pegs",
    // races 3 and 1 on "marble-run". Race 2 is the replay, which leaves one counted race on
    // "pegs".
    for (std::size_t i = 0; i < table.size(); ++i) table[i].course = courses[i];
    EXPECT_EQ(CoursesRaced(table), (std::vector<std::string>{"marble-run", "pegs"}));
    struct Expect {
        const char* course;
        int aRaces, aWins, bRaces, bWins;
        std::vector<std::optional<int>> bRecent;
    };
    const Expect expected[] = {
        {"marble-run", 2, 2, 2, 0, {std::nullopt, 2}},  // the replay on it is not counted
        {"pegs", 1, 0, 1, 1, {1}},
        {"none-such", 0, 0, 0, 0, {}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.course);
        // Filtering comes first and the ordinary career count then runs on the shorter table; a
        // course nobody raced on gives an empty table and zero figures.
        const auto on = RacesOnCourse(table, e.course);
        const Career a = CareerOf(on, "A");
        const Career b = CareerOf(on, "B");
        EXPECT_EQ(a.races, e.aRaces);
        EXPECT_EQ(a.wins, e.aWins);
        EXPECT_EQ(b.races, e.bRaces);
        EXPECT_EQ(b.wins, e.bWins);
        EXPECT_EQ(b.recentPlaces, e.bRecent);
    }
}

TEST(Career, AFinishedGrandPrixCountsAWinForItsWinnersCareer) {
    // Newest first. B was renamed from "Bee" after the Grands Prix: the wins follow.
    auto table = races({
        {6, false, {{"A", 1}, {"B", 2}}},
        {5, false, {{"A", 2}, {"B", 1}}},
        {4, false, {{"A", 2}, {"B", 1}}},
        {3, false, {{"A", 1}, {"B", 2}}},
        {2, false, {{"A", 2}, {"B", 1}}},
        {1, false, {{"A", 1}, {"B", 2}}},
    });
    // B is second in each row, so index 1 is B throughout. Only the career name in the races
    // changes; the roster below still says "B", and the win must reach "Bee" all the same.
    for (RaceEntry& race : table) race.runners[1].career = "Bee";
    auto gp = [](std::vector<std::int64_t> ids, GrandPrixEntry::State state) {
        GrandPrixEntry g;
        g.courses = {"x", "x", "x"};
        g.roster = {{"A", "", "A", {}, {}}, {"B", "", "B", {}, {}}};
        // An entry holds only race ids, so the places behind the points have to be looked up in
        // the race table.
        g.raceIds = std::move(ids);
        g.state = state;
        return g;
    };
    const std::vector<GrandPrixEntry> grandsPrix{
        gp({1, 2, 3}, GrandPrixEntry::State::finished),  // A 25+18+25
        gp({4, 5, 6}, GrandPrixEntry::State::finished),  // B 25+25+18
        gp({4, 5}, GrandPrixEntry::State::running),      // B leads, but it is not over
        gp({1, 2}, GrandPrixEntry::State::abandoned),    // A led when it was left
    };
    std::vector<Career> careers = ComputeCareers(table);
    // Adds to careers that already exist, so ComputeCareers has to run first.
    CountGrandPrixWins(careers, grandsPrix, table);
    ASSERT_EQ(careers.size(), 2u);
    EXPECT_EQ(careers[0].name, "A");
    EXPECT_EQ(careers[0].grandPrixWins, 1);
    EXPECT_EQ(careers[1].name, "Bee");
    // B wins races 4 and 5 and is second in 6, for 68 points against A's 61. The running entry
    // would make this 2 if unfinished ones counted.
    EXPECT_EQ(careers[1].grandPrixWins, 1);
}

}  // namespace
}  // namespace game
