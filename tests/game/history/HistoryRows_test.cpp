#include "game/history/HistoryRows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "game/history/Replay.h"

namespace game {
namespace {

RaceRunner runner(const std::string& name, std::optional<int> place, std::optional<double> time = {},
                  const std::string& career = "") {
    return {name, "#FF0000", career.empty() ? name : career, place, time};
}

RaceEntry race(std::int64_t id, std::uint64_t seed, bool replay, std::vector<RaceRunner> runners) {
    RaceEntry r;
    r.id = id;
    r.seed = seed;
    r.replay = replay;
    r.course = "marble-run";
    r.date = "2026-12-23T20:50:07Z";
    r.runners = std::move(runners);
    return r;
}

MarbleRef marble(const std::string& name, const std::string& picture = "") {
    auto m = std::make_shared<Marble>();
    m->name = name;
    m->color = "#00FF00";
    m->imageBase64 = picture;
    return m;
}

// A replay goes under the newest older race of its seed, course and roster; one whose
// race is gone (or another roster of the same seed) keeps a row of its own.
TEST(HistoryRows, AReplayIsShownUnderTheRaceItRanAgain) {
    const std::vector<RaceRunner> ab = {runner("A", 1, 40.0), runner("B", 2, 41.0)};
    const std::vector<RaceRunner> ba = {runner("B", 1, 40.0), runner("A", 2, 41.0)};
    // Newest first, as the store gives them.
    const std::vector<RaceEntry> races = {race(6, 7, true, ab),  race(5, 9, true, ab), race(4, 7, true, ab),
                                          race(3, 7, false, ab), race(2, 7, true, ba), race(1, 7, false, ab)};
    const std::vector<HistoryRow> rows = GroupHistoryRows(races);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].race->id, 5);  // seed 9 was never raced here
    EXPECT_TRUE(rows[0].replays.empty());
    EXPECT_EQ(rows[1].race->id, 3);
    ASSERT_EQ(rows[1].replays.size(), 2u);
    EXPECT_EQ(rows[1].replays[0]->id, 6);
    EXPECT_EQ(rows[1].replays[1]->id, 4);
    EXPECT_EQ(rows[2].race->id, 2);  // another roster: not a replay of race 1
    EXPECT_EQ(rows[3].race->id, 1);
}

TEST(HistoryRows, TheDateIsLocalTimeAndAnythingElseIsShownAsStored) {
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    setenv("TZ", "IST-5:30", 1);  // UTC+5:30, a rule that needs no zone files
    tzset();
    EXPECT_EQ(LocalDateText("2026-12-23T20:50:07Z"), "2026-12-24 02:20");
    for (const char* odd : {"", "yesterday", "2026-12-23 20:50", "2026-12-23T20:50:07+01:00"})
        EXPECT_EQ(LocalDateText(odd), odd);
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(HistoryRows, TheRowSaysTheWinnersTimeAndTheFavouritesPlace) {
    struct Case {
        int place;
        const char* text;
    };
    for (Case c :
         {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{11, "11th"}, Case{12, "12th"},
          Case{13, "13th"}, Case{21, "21st"}, Case{22, "22nd"}, Case{111, "111th"}})
        EXPECT_EQ(OrdinalText(c.place), c.text);

    RaceEntry r = race(1, 7, false, {runner("Storm", 2, 42.5), runner("Jade", 1, 41.25), runner("Ruby", {})});
    EXPECT_EQ(HistoryRowTitle(r), "Jade  \u00B7  41.25 s");
    r.favourite = "Storm";
    EXPECT_TRUE(HistoryRowDetail(r).ends_with("3 marbles\nfavourite Storm 2nd")) << HistoryRowDetail(r);
    r.favourite = "Ruby";
    EXPECT_TRUE(HistoryRowDetail(r).ends_with("favourite Ruby not finished"));
    r.favourite.reset();
    EXPECT_TRUE(HistoryRowDetail(r).ends_with("3 marbles"));
    r.replay = true;
    EXPECT_EQ(HistoryRowTitle(r), "Jade  \u00B7  41.25 s  (replay)");
    // A row another program left with one marble or none.
    r.runners.resize(1);
    EXPECT_TRUE(HistoryRowDetail(r).ends_with("  \u00B7  1 marble")) << HistoryRowDetail(r);
    r.runners.clear();
    EXPECT_TRUE(HistoryRowDetail(r).ends_with("  \u00B7  0 marbles")) << HistoryRowDetail(r);
}

// The replay takes the photo of the marble of the same name now, or of the name its
// career moved to; a marble gone from the collection keeps its colour only, and the row
// says so.
TEST(HistoryRows, AReplayTakesTheCurrentPhotosAndTheRowNamesTheMarblesGone) {
    const RaceEntry r =
        race(1, 7, false, {runner("Storm", 1, 40.0), runner("Old", 2, 41.0, "Renamed"), runner("Gone", {})});
    const MarbleList collection = {marble("Storm", "c3Rvcm0="), marble("Renamed", "cmVuYW1lZA==")};
    RaceSetup request = Replay::From(r);
    EXPECT_EQ(Replay::UseCollectionPhotos(request, r, collection), (std::vector<std::string>{"Gone"}));
    EXPECT_EQ((*request.roster)[0]->imageBase64, "c3Rvcm0=");
    EXPECT_EQ((*request.roster)[1]->imageBase64, "cmVuYW1lZA==");
    EXPECT_EQ((*request.roster)[1]->name, "Old");  // the race's own roster, for the same race
    EXPECT_EQ((*request.roster)[0]->color, "#FF0000");
    EXPECT_EQ((*request.roster)[2]->imageBase64, "");

    EXPECT_EQ(MissingFromCollection(r, collection), (std::vector<std::string>{"Gone"}));
    HistoryRow row{&r, {}};
    EXPECT_EQ(HistoryRowNote(row, {}), "");
    EXPECT_EQ(HistoryRowNote(row, {"Gone"}),
              "Gone is no longer in the collection: a replay shows it in colour only");
    RaceEntry again = r;
    again.replay = true;
    row.replays = {&again, &again};
    EXPECT_EQ(HistoryRowNote(row, {"A", "B", "C"}), "Watched again " + LocalDateText(r.date) +
                                                        " (2 times)\nA, B and C are no longer in the "
                                                        "collection: a replay shows them in colour only");
    row.replays.clear();
    EXPECT_EQ(HistoryRowNote(row, {"A", "B", "C", "D"}),
              "A, B, C and 1 more are no longer in the collection: a replay shows them in colour only");
    EXPECT_EQ(HistoryRowNote(row, {"A", "B", "C", "D", "E", "F"}),
              "A, B, C and 3 more are no longer in the collection: a replay shows them in colour only");
}

}  // namespace
}  // namespace game
