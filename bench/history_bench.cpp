// The race history at 100,000 races of 14 marbles on four courses (with replays and
// Grands Prix): a career as the collection screen shows it on a selection, every career
// as `stats` counts it, a course's median winner time as the course picker shows it on a
// press of the course button, the standings as the Grand Prix board shows them, each
// against the whole-history way it replaces, and filling the totals when an older history
// is migrated.
//
// The history is generated once per run in a temporary folder. With MR_BENCH_HISTORY_DIR
// set it goes into that folder and stays there (an existing one is used again), so that
// the commands can be timed on it:
//   MR_BENCH_HISTORY_DIR=/tmp/h build/bench/history_bench --benchmark_filter=Fill
//   /usr/bin/time -v build/marble-race stats --data-dir /tmp/h
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PreferencesStore.h"
#include "game/history/Career.h"
#include "game/history/GrandPrix.h"
#include "game/history/HistoryStore.h"
#include "game/history/RaceHistory.h"
#include "game/history/WinnerTimes.h"

namespace {

constexpr int kRaces = 100000;
constexpr int kMarbles = 14;
constexpr int kGrandPrixEvery = 100;  // one Grand Prix of three races per this many races
const char* const kCourses[] = {"marble-run", "neon-sprint", "canyon", "foundry"};

std::string marbleName(int i) {
    static const char* const names[kMarbles] = {"Ruby",  "Jade",   "Opal",  "Onyx",  "Pearl",
                                                "Amber", "Topaz",  "Beryl", "Coral", "Garnet",
                                                "Agate", "Quartz", "Jet",   "Flint"};
    return names[i];
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes the races straight into the file in one transaction (recording them one by one
// through the store would take an hour of fsyncs), then takes the file back to the
// version before the totals, so that the next open migrates it.
bool writeHistory(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    std::mt19937 random(23);
    sqlite3_stmt* race = nullptr;
    sqlite3_stmt* marble = nullptr;
    sqlite3_stmt* gp = nullptr;
    sqlite3_stmt* gpRace = nullptr;
    bool ok = exec(db, "BEGIN") &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO race_history (id, seed, played_at, favourite, replay, course)"
                                 " VALUES (?1, ?1, '2026-12-01T10:00:00Z', 'Ruby', ?2, ?3)",
                                 -1, &race, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(
                  db,
                  "INSERT INTO race_history_marbles (race_id, slot, name, colour, place, time, career)"
                  " VALUES (?1, ?2, ?3, '#3366CC', ?4, ?5, ?3)",
                  -1, &marble, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO grand_prix (id, seed, started_at, courses, roster, state)"
                                 " VALUES (?1, ?1, '2026-12-01T10:00:00Z', ?2, ?3, 'finished')",
                                 -1, &gp, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO grand_prix_races VALUES (?1, ?2, ?3)", -1, &gpRace,
                                 nullptr) == SQLITE_OK;
    std::string roster = "[";
    for (int m = 0; m < kMarbles; ++m)
        roster += (m ? ",{\"name\":\"" : "{\"name\":\"") + marbleName(m) + "\",\"colour\":\"#3366CC\"}";
    roster += "]";
    int gpId = 0;
    int gpRacesLeft = 0;
    std::string gpCourse;
    for (int id = 1; ok && id <= kRaces; ++id) {
        std::string course = kCourses[random() % 4];
        if (gpRacesLeft == 0 && id % kGrandPrixEvery == 0 && id + 2 <= kRaces) {
            gpRacesLeft = 3;
            gpCourse = course;
            const std::string courses = "[\"" + course + "\",\"" + course + "\",\"" + course + "\"]";
            sqlite3_reset(gp);
            sqlite3_bind_int(gp, 1, ++gpId);
            sqlite3_bind_text(gp, 2, courses.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(gp, 3, roster.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(gp) == SQLITE_DONE;
        }
        const bool inGrandPrix = gpRacesLeft > 0;
        if (inGrandPrix) course = gpCourse;
        sqlite3_reset(race);
        sqlite3_bind_int(race, 1, id);
        sqlite3_bind_int(race, 2, !inGrandPrix && random() % 20 == 0 ? 1 : 0);
        sqlite3_bind_text(race, 3, course.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(race) == SQLITE_DONE;
        if (inGrandPrix) {
            sqlite3_reset(gpRace);
            sqlite3_bind_int(gpRace, 1, gpId);
            sqlite3_bind_int(gpRace, 2, 3 - gpRacesLeft);
            sqlite3_bind_int(gpRace, 3, id);
            ok = ok && sqlite3_step(gpRace) == SQLITE_DONE;
            --gpRacesLeft;
        }
        std::vector<int> places(kMarbles);
        for (int m = 0; m < kMarbles; ++m) places[m] = m + 1;
        std::shuffle(places.begin(), places.end(), random);
        const int finished = kMarbles - static_cast<int>(random() % 3);
        for (int m = 0; ok && m < kMarbles; ++m) {
            sqlite3_reset(marble);
            sqlite3_bind_int(marble, 1, id);
            sqlite3_bind_int(marble, 2, m);
            sqlite3_bind_text(marble, 3, marbleName(m).c_str(), -1, SQLITE_TRANSIENT);
            if (places[m] <= finished) {
                sqlite3_bind_int(marble, 4, places[m]);
                sqlite3_bind_double(marble, 5,
                                    38.0 + places[m] * 0.4 + static_cast<double>(random() % 400) / 100.0);
            } else {
                sqlite3_bind_null(marble, 4);
                sqlite3_bind_null(marble, 5);
            }
            ok = sqlite3_step(marble) == SQLITE_DONE;
        }
    }
    for (sqlite3_stmt* s : {race, marble, gp, gpRace}) sqlite3_finalize(s);
    ok = ok &&
         exec(db,
              "DROP TABLE career_totals; DROP TABLE career_grand_prix_wins; DROP INDEX race_history_course;"
              "DROP TABLE course_winner_times; PRAGMA user_version = 4; COMMIT");
    sqlite3_close(db);
    return ok;
}

// The generated history's file, made on first use.
const std::string& historyFile() {
    // A folder of this run only goes with the program.
    static struct Scratch {
        std::filesystem::path folder;
        ~Scratch() {
            std::error_code ec;
            if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        }
    } scratch;
    static const std::string path = [] {
        engine::log::setStderrEnabled(false);
        game::RaceHistory::ShareTheFile();
        std::filesystem::path folder;
        if (const char* kept = std::getenv("MR_BENCH_HISTORY_DIR")) {
            folder = kept;
        } else {
            std::random_device seed;
            folder = std::filesystem::temp_directory_path() /
                     ("marble-race-history-bench-" + std::to_string(seed()));
            scratch.folder = folder;
        }
        std::filesystem::create_directories(folder);
        const std::string file = (folder / engine::kPreferencesFileName).string();
        if (std::filesystem::exists(file)) return file;
        engine::PreferencesStore::open(file);  // the preferences' table, as the game's file has
        std::string problem;
        if (!game::HistoryStore::open(file, game::HistoryStore::Mode::write, problem) || !writeHistory(file))
            return std::string();
        return file;
    }();
    return path;
}

// The history opened as the game opens it (migrated on the first open).
game::HistoryStore* history() {
    static std::unique_ptr<game::HistoryStore> store = [] {
        std::string problem;
        return historyFile().empty()
                   ? nullptr
                   : game::HistoryStore::open(historyFile(), game::HistoryStore::Mode::write, problem);
    }();
    return store.get();
}

// Filling the totals and the winners' times of the whole history, as the migration does once.
void BM_FillTotalsOnMigration(benchmark::State& state) {
    const std::string& file = historyFile();
    if (file.empty()) return state.SkipWithError("the history could not be generated");
    const std::string copy = file + ".fill";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        sqlite3_open(copy.c_str(), &db);
        exec(db,
             "DROP TABLE IF EXISTS career_totals; DROP TABLE IF EXISTS career_grand_prix_wins;"
             "DROP INDEX IF EXISTS race_history_course; DROP TABLE IF EXISTS course_winner_times;"
             "PRAGMA user_version = 4");
        sqlite3_close(db);
        state.ResumeTiming();
        std::string problem;
        auto store = game::HistoryStore::open(copy, game::HistoryStore::Mode::write, problem);
        if (!store || store->versionFound() != 4) state.SkipWithError("the copy did not migrate");
    }
    std::filesystem::remove(copy);
}
BENCHMARK(BM_FillTotalsOnMigration)->Unit(benchmark::kMillisecond)->Iterations(1);

// A selection on the collection screen: one marble's career and its last 20 places.
void BM_CareerSelection(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    const bool onCourse = state.range(0) != 0;
    int i = 0;
    for (auto _ : state) {
        const game::Career career = store->career(
            marbleName(i++ % kMarbles), onCourse ? std::optional<std::string>("canyon") : std::nullopt);
        if (career.races == 0 || career.recentPlaces.size() != game::Career::recentLimit)
            state.SkipWithError("the career is not whole");
        benchmark::DoNotOptimize(career);
    }
}
BENCHMARK(BM_CareerSelection)->Arg(0)->Arg(1)->ArgName("onCourse")->Unit(benchmark::kMillisecond);

// The same selection counted from the whole history, as it was before the totals.
void BM_CareerSelectionWholeHistory(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    int i = 0;
    for (auto _ : state) {
        const game::Career career = game::CareerOf(store->races(), marbleName(i++ % kMarbles));
        benchmark::DoNotOptimize(career);
    }
}
BENCHMARK(BM_CareerSelectionWholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every career as `stats` counts it, Grands Prix won included.
void BM_StatsCareers(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    for (auto _ : state) {
        const std::vector<game::Career> careers = store->careers();
        if (careers.size() != kMarbles) state.SkipWithError("a career is missing");
        benchmark::DoNotOptimize(careers);
    }
}
BENCHMARK(BM_StatsCareers)->Unit(benchmark::kMillisecond);

void BM_StatsCareersWholeHistory(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    for (auto _ : state) {
        const std::vector<game::RaceEntry> races = store->races();
        std::vector<game::Career> careers = game::ComputeCareers(races);
        game::CountGrandPrixWins(careers, store->grandsPrix(), races);
        benchmark::DoNotOptimize(careers);
    }
}
BENCHMARK(BM_StatsCareersWholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// A press of the course picker's course button: the next course's median winner time.
void BM_CoursePickerMedian(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    int i = 0;
    for (auto _ : state) {
        const std::optional<game::CourseTimes> times = store->medianWinnerTime(kCourses[i++ % 4]);
        if (!times) state.SkipWithError("a course has no winner");
        benchmark::DoNotOptimize(times);
    }
}
BENCHMARK(BM_CoursePickerMedian)->Unit(benchmark::kMillisecond);

// The same median counted from the whole history, as the picker did before.
void BM_CoursePickerMedianWholeHistory(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    int i = 0;
    for (auto _ : state) {
        const std::optional<game::CourseTimes> times =
            game::MedianWinnerTime(store->races(), kCourses[i++ % 4]);
        benchmark::DoNotOptimize(times);
    }
}
BENCHMARK(BM_CoursePickerMedianWholeHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Grand Prix board opened after a race: the standings from the Grand Prix's own races
// (the newest Grand Prix), and from the whole history as it read them before.
void BM_GrandPrixBoard(benchmark::State& state) {
    game::HistoryStore* store = history();
    if (!store) return state.SkipWithError("no history");
    const std::vector<game::GrandPrixEntry> grandsPrix = store->grandsPrix();
    if (grandsPrix.empty()) return state.SkipWithError("no Grand Prix");
    const game::GrandPrixEntry& gp = grandsPrix.front();
    const bool whole = state.range(0) != 0;
    for (auto _ : state) {
        const std::vector<game::GrandPrixStanding> standings =
            game::StandingsOf(gp, whole ? store->races() : store->racesWithIds(gp.raceIds));
        if (standings.size() != kMarbles) state.SkipWithError("a standing is missing");
        benchmark::DoNotOptimize(standings);
    }
}
BENCHMARK(BM_GrandPrixBoard)->Arg(0)->Arg(1)->ArgName("wholeHistory")->Unit(benchmark::kMillisecond);

}  // namespace
