// The winners' times the history keeps per course: the median read from them is always
// the one counted from the whole history, in a file of this version, one migrated from
// the version before, one read without writing (with the races this run keeps in
// memory), and an older one read as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/history/HistoryStore.h"
#include "game/history/RaceHistory.h"
#include "game/history/WinnerTimes.h"
#include "support/TempDir.h"

namespace game {
namespace {

const std::vector<std::string> kCourses{"canyon", "foundry", "marble-run", "nowhere"};

// A race of one to five marbles: mostly sound, sometimes a replay, two winners, a winner
// without a time, a time that is no number, or a place or time out of range.
RaceEntry randomRace(std::mt19937& random) {
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    RaceEntry race;
    race.seed = random();
    race.date = "2026-12-01T10:00:00Z";
    race.replay = chance(15);
    const char* const courses[] = {"canyon", "foundry", ""};
    race.course = courses[random() % 3];
    const int marbles = 1 + static_cast<int>(random() % 5);
    for (int m = 0; m < marbles; ++m) {
        RaceRunner r;
        r.name = "M" + std::to_string(m);
        r.colour = "#123456";
        if (!chance(15)) {
            r.place = m + 1;
            // A quarter-second grid makes equal times common.
            r.time = 40.0 + static_cast<double>(random() % 40) * 0.25;
        }
        race.runners.push_back(r);
    }
    RaceRunner& any = race.runners[random() % race.runners.size()];
    if (chance(8)) any.place = 1;
    if (chance(5) && any.place == 1) any.time.reset();
    if (chance(4)) any.time = std::numeric_limits<double>::quiet_NaN();
    if (chance(3)) any.place = marbles + 3;
    if (chance(3)) any.time = -5.0;
    return race;
}

std::string describe(const std::optional<CourseTimes>& times) {
    if (!times) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g over %d", times->median, times->races);
    return text;
}

void expectSameAsWholeHistory(const HistoryStore& store) {
    const std::vector<RaceEntry> races = store.races();
    for (const std::string& course : kCourses) {
        SCOPED_TRACE(course);
        ASSERT_EQ(describe(store.medianWinnerTime(course)), describe(MedianWinnerTime(races, course)));
    }
}

void exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Takes the file back to the version before the winners' times.
constexpr const char* kToVersion5 = "DROP TABLE course_winner_times; PRAGMA user_version = 5";

class HistoryWinnerTimesTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RaceHistory::ShareTheFile(); }
    testsupport::TempDir temp;
    std::string path = temp.file("preferences.sqlite3");
    std::mt19937 random{GetParam()};
    engine::log::LogCapture quiet;  // damaged races and refused records each write a line

    std::unique_ptr<HistoryStore> open(HistoryStore::Mode mode) {
        std::string problem;
        auto store = HistoryStore::open(path, mode, problem);
        EXPECT_TRUE(store) << problem;
        return store;
    }
    void recordSome(HistoryStore& store, int most) {
        const int count = static_cast<int>(random() % static_cast<unsigned>(most + 1));
        for (int i = 0; i < count; ++i) {
            RaceEntry race = randomRace(random);
            store.record(race);
        }
    }
};

TEST_P(HistoryWinnerTimesTest, TheKeptMedianIsTheWholeHistorysInEveryKindOfFile) {
    {
        auto store = open(HistoryStore::Mode::write);
        ASSERT_TRUE(store->keepsWinnerTimes());
        recordSome(*store, 24);
        expectSameAsWholeHistory(*store);
    }
    {
        // Read without writing: the races of this run are kept in memory and count too.
        auto reader = open(HistoryStore::Mode::read);
        ASSERT_TRUE(reader->keepsWinnerTimes());
        recordSome(*reader, 6);
        expectSameAsWholeHistory(*reader);
    }
    // A file of the version before, with rows damaged by another program, is filled once
    // when it is migrated, the damaged races left out as the whole history leaves them.
    exec(path, kToVersion5);
    exec(path,
         "UPDATE race_history_marbles SET place = 40 WHERE (race_id * 7) % 11 = 0 AND slot = 0;"
         "UPDATE race_history_marbles SET time = 9e9 WHERE (race_id * 5) % 13 = 0 AND slot = 0");
    {
        // Read as it is, it is counted race by race.
        auto reader = open(HistoryStore::Mode::read);
        EXPECT_FALSE(reader->keepsWinnerTimes());
        recordSome(*reader, 6);
        expectSameAsWholeHistory(*reader);
    }
    auto store = open(HistoryStore::Mode::write);
    EXPECT_EQ(store->versionFound(), 5);
    ASSERT_TRUE(store->keepsWinnerTimes());
    expectSameAsWholeHistory(*store);
    recordSome(*store, 10);
    expectSameAsWholeHistory(*store);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HistoryWinnerTimesTest, ::testing::Range(1u, 9u));

TEST(HistoryWinnerTimes, ANewerFileIsCountedRaceByRace) {
    RaceHistory::ShareTheFile();
    testsupport::TempDir temp;
    const std::string path = temp.file("preferences.sqlite3");
    std::string problem;
    {
        auto store = HistoryStore::open(path, HistoryStore::Mode::write, problem);
        ASSERT_TRUE(store) << problem;
        for (double time : {50.0, 40.0, 45.0}) {
            RaceEntry race;
            race.course = "canyon";
            race.runners.push_back({"Ruby", "#FF0000", "", 1, time});
            ASSERT_TRUE(store->record(race));
        }
    }
    exec(path, "DELETE FROM course_winner_times; PRAGMA user_version = 99");
    engine::log::LogCapture capture;
    auto store = HistoryStore::open(path, HistoryStore::Mode::read, problem);
    ASSERT_TRUE(store) << problem;
    EXPECT_FALSE(store->keepsWinnerTimes());
    EXPECT_EQ(describe(store->medianWinnerTime("canyon")), describe(CourseTimes{45.0, 3}));
}

}  // namespace
}  // namespace game
