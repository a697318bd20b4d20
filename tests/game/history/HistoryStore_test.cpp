// The race history's file: created beside the preferences, migrated from the previous
// version, one transaction per race, failures as one line, careers that follow renames.
#include "game/history/HistoryStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PreferencesStore.h"
#include "game/history/Career.h"
#include "game/history/RaceHistory.h"
#include "support/TempDir.h"

namespace game {
namespace {

// The history as the previous version of the game wrote it: no career column.
constexpr const char* kVersion1Fixture = R"sql(
CREATE TABLE race_history (id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, played_at TEXT NOT NULL,
                           favourite TEXT, replay INTEGER NOT NULL DEFAULT 0);
CREATE TABLE race_history_marbles (race_id INTEGER NOT NULL REFERENCES race_history(id),
                                   slot INTEGER NOT NULL, name TEXT NOT NULL, colour TEXT NOT NULL,
                                   place INTEGER, time REAL, PRIMARY KEY (race_id, slot)) WITHOUT ROWID;
INSERT INTO race_history VALUES (1, 7, '2026-12-01T10:00:00Z', 'Ruby', 0);
INSERT INTO race_history_marbles VALUES (1, 0, 'Ruby', '#FF0000', 2, 31.5);
INSERT INTO race_history_marbles VALUES (1, 1, 'Jade', '#00FF00', 1, 30.25);
INSERT INTO race_history VALUES (2, 8, '2026-12-02T10:00:00Z', NULL, 1);
INSERT INTO race_history_marbles VALUES (2, 0, 'Ruby', '#FF0000', 1, 29.0);
INSERT INTO race_history_marbles VALUES (2, 1, 'Jade', '#00FF00', NULL, NULL);
PRAGMA user_version = 1;
)sql";

// The history of the version before courses were kept: careers, one course for all.
constexpr const char* kVersion2Fixture = R"sql(
CREATE TABLE race_history (id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, played_at TEXT NOT NULL,
                           favourite TEXT, replay INTEGER NOT NULL DEFAULT 0);
CREATE TABLE race_history_marbles (race_id INTEGER NOT NULL REFERENCES race_history(id),
                                   slot INTEGER NOT NULL, name TEXT NOT NULL, colour TEXT NOT NULL,
                                   place INTEGER, time REAL, career TEXT NOT NULL DEFAULT '',
                                   PRIMARY KEY (race_id, slot)) WITHOUT ROWID;
CREATE INDEX race_history_marbles_career ON race_history_marbles (career);
INSERT INTO race_history VALUES (1, 21, '2026-12-10T10:00:00Z', 'Ruby', 0);
INSERT INTO race_history_marbles VALUES (1, 0, 'Ruby', '#FF0000', 1, 40.5, 'Garnet');
INSERT INTO race_history_marbles VALUES (1, 1, 'Jade', '#00FF00', 2, 41.0, 'Jade');
PRAGMA user_version = 2;
)sql";

// A second SQLite connection to the same file, apart from the store under test. The tests use it
// to lay down old schemas, to damage rows, to hold the file's locks and to count what was really
// committed. The destructor closes the connection, so the tests put it in a block of its own
// wherever the file must be free again before the next step.
class Raw {
public:
    explicit Raw(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~Raw() { sqlite3_close(db_); }
    // Runs one or several statements separated by semicolons and returns SQLite's result code.
    // Execution stops at the first statement that fails, so SQLITE_OK for a whole fixture means
    // that each of its statements went through.
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Reads the first column of the first row as an integer. No row, or SQL that cannot be
    // prepared, gives -1: the statement then stays null, stepping it is an error and finalizing it
    // does nothing. Text is converted by SQLite, so joined seeds such as '1112' come back as 1112,
    // a true comparison as 1 and NULL as 0.
    std::int64_t number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

// Builds a race with a fixed date whose favourite is its first runner, or nobody when there are no
// runners. The id is left for the store to fill in, and the course keeps its default, so tests
// that need another course or favourite change the entry afterwards.
RaceEntry race(std::uint64_t seed, std::vector<RaceRunner> runners, bool replay = false) {
    RaceEntry r;
    r.seed = seed;
    r.date = "2026-12-23T20:00:00Z";
    // Must come before the runners are moved into the entry below: after the move the vector can
    // no longer be relied on to hold its first name.
    r.favourite = runners.empty() ? std::nullopt : std::optional<std::string>(runners.front().name);
    r.replay = replay;
    r.runners = std::move(runners);
    return r;
}

// Gives each test a temporary folder of its own and a path in it where no file exists yet, so the
// first open, by the preferences, a Raw or the store, is what creates it.
class HistoryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { RaceHistory::ShareTheFile(); }
    // Stays declared above path: members are initialised in the order of their declaration, and
    // path is asked from this folder.
    testsupport::TempDir temp;
    std::string path = temp.file("preferences.sqlite3");

    // Opens the file at the current value of path, so a test that changes path gets a store on the
    // new file. A failure is recorded with the store's own reason and the null pointer is handed
    // back. It is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    std::unique_ptr<HistoryStore> openWrite() {
        std::string problem;
        auto store = HistoryStore::open(path, HistoryStore::Mode::write, problem);
        EXPECT_TRUE(store) << problem;
        return store;
    }
};

TEST_F(HistoryStoreTest, ANewFileGetsTheCurrentSchemaAndThePreferencesStillOpenIt) {
    {
        // The preferences create the file first and close it at the end of the block, so the
        // history has to add its tables to a file that already belongs to another part of the
        // game. The version found is still 0, since that is what SQLite reports until user_version
        // is set.
        auto prefs = engine::PreferencesStore::open(path);
        prefs->setString("LikedMarble", "Ruby");
    }
    auto store = openWrite();
    EXPECT_EQ(store->versionFound(), 0);
    Raw raw(path);
    EXPECT_EQ(raw.number("PRAGMA user_version"), HistoryStore::schemaVersion);
    EXPECT_EQ(raw.number("SELECT count(*) FROM race_history"), 0);
    RaceEntry r = race(1, {{"Ruby", "#FF0000", "", 1, 10.0}});
    ASSERT_TRUE(store->record(r));

    // Capturing starts after the history has been created and written, so an error counted here
    // can come only from the preferences opening the shared file again.
    engine::log::LogCapture capture;
    auto prefs = engine::PreferencesStore::open(path);
    EXPECT_EQ(capture.errorCount(), 0u) << "the shared file was taken for another program's";
    EXPECT_EQ(prefs->getString("LikedMarble"), "Ruby");
}

TEST_F(HistoryStoreTest, ThePreviousVersionIsMigratedWithoutLosingARace) {
    {
        auto prefs = engine::PreferencesStore::open(path);
        prefs->setString("LikedMarble", "Jade");
    }
    {
        Raw raw(path);
        ASSERT_EQ(raw.exec(kVersion1Fixture), SQLITE_OK);
    }
    // The capture has to exist before the open, because the migration runs, and writes its line,
    // inside it.
    engine::log::LogCapture capture;
    auto store = openWrite();
    EXPECT_EQ(store->versionFound(), 1);
    EXPECT_TRUE(capture.contains("is now at version " + std::to_string(HistoryStore::schemaVersion)));
    EXPECT_EQ(capture.errorCount(), 0u);
    const auto races = store->races();
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0].seed, 8u);  // newest first
    EXPECT_TRUE(races[0].replay);
    EXPECT_EQ(races[0].favourite, std::nullopt);
    EXPECT_EQ(races[1].favourite, std::optional<std::string>("Ruby"));
    ASSERT_EQ(races[1].runners.size(), 2u);
    EXPECT_EQ(races[1].runners[1].name, "Jade");
    // The first fixture has no career column, so this value comes from the migration, which starts
    // each marble's career under the name it raced with.
    EXPECT_EQ(races[1].runners[1].career, "Jade");
    EXPECT_EQ(races[1].runners[1].place, 1);
    EXPECT_EQ(races[1].runners[1].time, 30.25);
    // A marble that did not finish is stored with NULL and must come back without a place, not as
    // place 0, which counts as out of range.
    EXPECT_EQ(races[0].runners[1].place, std::nullopt);
    // Migrated once: a second open finds the current version and changes nothing.
    store.reset();
    // Drops the migration line of the first open, which the check below would otherwise find and
    // take for a second migration.
    capture.clear();
    store = openWrite();
    EXPECT_EQ(store->versionFound(), HistoryStore::schemaVersion);
    EXPECT_FALSE(capture.contains("is now at version"));
    EXPECT_EQ(engine::PreferencesStore::open(path)->getString("LikedMarble"), "Jade");
}

TEST_F(HistoryStoreTest, VersionTwoGainsTheCourseOfEveryRaceInOneStep) {
    {
        Raw raw(path);
        ASSERT_EQ(raw.exec(kVersion2Fixture), SQLITE_OK);
    }
    engine::log::LogCapture capture;
    auto store = openWrite();
    EXPECT_EQ(store->versionFound(), 2);
    EXPECT_TRUE(capture.contains("is now at version " + std::to_string(HistoryStore::schemaVersion)));
    EXPECT_EQ(capture.errorCount(), 0u);
    auto races = store->races();
    ASSERT_EQ(races.size(), 1u);
    // The fixture knows no courses: the migration gives the races already stored this one. The
    // hash stays empty, so a reader can tell these races from those recorded with the course file
    // they ran on.
    EXPECT_EQ(races[0].course, "marble-run");
    EXPECT_EQ(races[0].courseHash, std::nullopt);  // the file it ran on is not known
    // The career differs from the marble's name, Ruby, in this fixture, so it shows that the later
    // migration steps keep the careers there are and do not fill them from the names again.
    EXPECT_EQ(races[0].runners[0].career, "Garnet");
    EXPECT_EQ(races[0].runners[1].time, 41.0);

    // A race recorded after the migration carries its own course and hash, which shows that the
    // new columns are written as well as read and that the older race's course is not used for
    // all.
    RaceEntry r = race(22, {{"Ruby", "#FF0000", "", 1, 30.0}, {"Jade", "#00FF00", "", 2, 31.0}});
    r.course = "other-course";
    r.courseHash = "0123456789abcdef";
    ASSERT_TRUE(store->record(r));
    races = store->races();
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0].course, "other-course");
    EXPECT_EQ(races[0].courseHash, std::optional<std::string>("0123456789abcdef"));
}

TEST_F(HistoryStoreTest, AGrandPrixKeepsItsRacesAcrossAReopenAndFinishesWithItsLast) {
    GrandPrixEntry gp;
    gp.seed = 40;
    gp.date = "2026-12-24T09:00:00Z";
    gp.courses = {"marble-run", "other", "marble-run"};
    gp.roster = {{"Ruby", "#FF0000", "Ruby", {}, {}}, {"Jade", "#00FF00", "Jade", {}, {}}};
    gp.favourite = "Jade";
    {
        auto store = openWrite();
        // Copied before either Grand Prix is started, so each one is stored as an entry of its
        // own. Starting the second while the first is still running is what abandons the first.
        GrandPrixEntry older = gp;
        older.seed = 1;
        ASSERT_TRUE(store->startGrandPrix(older));
        ASSERT_TRUE(store->startGrandPrix(gp));  // the older one is abandoned
        RaceEntry first = race(40, {{"Ruby", "#FF0000", "", 1, 30.0}, {"Jade", "#00FF00", "", 2, 31.0}});
        ASSERT_TRUE(store->recordGrandPrixRace(gp, first));
        // Recording fills in the race's id and appends it to the caller's Grand Prix. The length
        // of that list is how many races have been run, so the entry passed in has to be the one
        // that is carried on with.
        EXPECT_EQ(gp.raceIds, std::vector<std::int64_t>{first.id});
    }
    // A new process finds it where it was left.
    auto store = openWrite();
    std::optional<GrandPrixEntry> running = store->runningGrandPrix();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->id, gp.id);
    EXPECT_EQ(running->seed, 40u);
    EXPECT_EQ(running->courses, gp.courses);
    EXPECT_EQ(running->roster.size(), 2u);
    EXPECT_EQ(running->roster[1].colour, "#00FF00");
    EXPECT_EQ(running->favourite, std::optional<std::string>("Jade"));
    EXPECT_EQ(running->racesRun(), 1);
    // The seed of a race is the Grand Prix's seed plus the race's index from 0: with one race run
    // the next index is 1, and 40 + 1 = 41.
    EXPECT_EQ(running->seedOf(running->racesRun()), 41u);

    // The same race twice (a stale copy) is refused with one line and stores nothing.
    GrandPrixEntry stale = gp;
    // Without its race ids the copy believes that no race has been run, so the race it records
    // aims at index 0, which the first race already holds in the file.
    stale.raceIds.clear();
    RaceEntry again = race(40, {{"Ruby", "#FF0000", "", 1, 30.0}, {"Jade", "#00FF00", "", 2, 31.0}});
    engine::log::LogCapture capture;
    EXPECT_FALSE(store->recordGrandPrixRace(stale, again));
    EXPECT_EQ(capture.errorCount(), 1u);
    // The refusal has to undo the race row as well as the place in the Grand Prix, otherwise the
    // history would show a race that belongs to nothing.
    EXPECT_EQ(store->races().size(), 1u);

    // The two races go through the entry read back from the file. Its list of ids grows from one
    // to three, the number of its courses, and the record that reaches that number also turns the
    // state to finished.
    for (std::uint64_t seed : {41u, 42u}) {
        RaceEntry r = race(seed, {{"Ruby", "#FF0000", "", 2, 30.0}, {"Jade", "#00FF00", "", 1, 29.0}});
        ASSERT_TRUE(store->recordGrandPrixRace(*running, r));
    }
    EXPECT_EQ(running->state, GrandPrixEntry::State::finished);
    EXPECT_FALSE(store->runningGrandPrix());
    const auto all = store->grandsPrix();
    // The Grands Prix come newest first, so the finished one, started second, stands before the
    // abandoned one.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].state, GrandPrixEntry::State::finished);
    EXPECT_EQ(all[1].state, GrandPrixEntry::State::abandoned);
    const auto standings = StandingsOf(all[0], store->races());
    // Ruby won the first race and came second in the other two, 25 + 18 + 18 = 61 points, so
    // Jade's 68 lead although Jade started behind.
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(standings[0].name, "Jade");  // 18 + 25 + 25
    EXPECT_EQ(standings[0].points, 68);
    RaceEntry fourth = race(43, {{"Ruby", "#FF0000", "", 1, 30.0}, {"Jade", "#00FF00", "", 2, 31.0}});
    EXPECT_FALSE(store->recordGrandPrixRace(*running, fourth));  // it is over
}

TEST_F(HistoryStoreTest, AGrandPrixOnAHistoryThatCannotBeWrittenGoesOnForTheRun) {
    GrandPrixEntry gp;
    gp.seed = 7;
    gp.courses = {"marble-run", "marble-run", "marble-run"};
    gp.roster = {{"Ruby", "#FF0000", "Ruby", {}, {}}, {"Jade", "#00FF00", "Jade", {}, {}}};
    // The writing store is a temporary destroyed at the end of this statement, so the Grand Prix
    // is in the file and the file is closed before the reader opens it.
    ASSERT_TRUE(openWrite()->startGrandPrix(gp));
    std::string problem;
    auto reader = HistoryStore::open(path, HistoryStore::Mode::read, problem);
    ASSERT_TRUE(reader);
    RaceEntry r = race(7, {{"Ruby", "#FF0000", "", 2, 30.0}, {"Jade", "#00FF00", "", 1, 29.0}});
    engine::log::LogCapture capture;
    // The result is false because nothing was stored, yet the entry passed in still advances: the
    // return value tells whether the file has the race, not whether the Grand Prix counts it.
    EXPECT_FALSE(reader->recordGrandPrixRace(gp, r));
    EXPECT_EQ(capture.errorCount(), 1u);
    ASSERT_EQ(gp.racesRun(), 1);  // the next race is the second, in this run
    // Races held in memory get ids below zero, which cannot meet the positive ids of the rows in
    // the file. The standings find the race by this id in what the reader returns.
    EXPECT_LT(gp.raceIds[0], 0);
    const auto standings = StandingsOf(gp, reader->races());
    ASSERT_EQ(standings.size(), 2u);
    EXPECT_EQ(standings[0].name, "Jade");
    EXPECT_EQ(standings[0].points, 25);
    EXPECT_EQ(openWrite()->runningGrandPrix()->racesRun(), 0);  // nothing reached the file
}

// Puts each field of each standing into one text, so a single comparison covers them all and a
// failure prints both tables. A leader with one win reads "1. Jade 25 (1 wins, +25, was -)"; the
// dash stands for no previous position.
std::string describe(const std::vector<GrandPrixStanding>& standings) {
    std::string text;
    for (const GrandPrixStanding& s : standings)
        text += std::to_string(s.position) + ". " + s.name + " " + std::to_string(s.points) + " (" +
                std::to_string(s.wins) + " wins, +" + std::to_string(s.lastRacePoints) + ", was " +
                (s.previousPosition ? std::to_string(*s.previousPosition) : "-") + ")\n";
    return text;
}

// The Grand Prix board reads only the Grand Prix's own races: they give the standings the
// whole history gives, with other races between them, a damaged one, and one kept in memory.
TEST_F(HistoryStoreTest, AGrandPrixsOwnRacesGiveTheStandingsOfTheWholeHistory) {
    GrandPrixEntry gp;
    gp.seed = 50;
    gp.courses = {"marble-run", "canyon", "marble-run", "canyon"};
    gp.roster = {{"Ruby", "#FF0000", "Ruby", {}, {}},
                 {"Jade", "#00FF00", "Jade", {}, {}},
                 {"Opal", "#0000FF", "Opal", {}, {}}};
    // The time follows from the place, 30 seconds plus one for each place, so place 2 gives 32.0
    // and times and places never disagree. Opal may have no place, and then has no time either, as
    // a marble that did not finish.
    auto result = [](std::uint64_t seed, int ruby, int jade, std::optional<int> opal) {
        return race(
            seed, {{"Ruby", "#FF0000", "", ruby, 30.0 + ruby},
                   {"Jade", "#00FF00", "", jade, 30.0 + jade},
                   {"Opal", "#0000FF", "", opal, opal ? std::optional<double>(30.0 + *opal) : std::nullopt}});
    };
    {
        auto store = openWrite();
        RaceEntry before = result(1, 1, 2, 3);
        ASSERT_TRUE(store->record(before));
        ASSERT_TRUE(store->startGrandPrix(gp));
        // Before each race of the Grand Prix a replay is recorded, so its ids have gaps between
        // them. Reading a range of ids, or the latest few races, in place of the listed ones would
        // bring in races that are not its own.
        for (const auto& [ruby, jade, opal] : {std::tuple{2, 1, 3}, std::tuple{1, 3, 2}}) {
            RaceEntry between = result(9, 3, 1, 2);
            between.replay = true;
            ASSERT_TRUE(store->record(between));
            RaceEntry r = result(gp.seedOf(gp.racesRun()), ruby, jade, opal);
            ASSERT_TRUE(store->recordGrandPrixRace(gp, r));
        }
        RaceEntry damaged = result(gp.seedOf(gp.racesRun()), 3, 2, 1);
        ASSERT_TRUE(store->recordGrandPrixRace(gp, damaged));
        // Compared once while every race is still sound, so that a difference found further down
        // can only come from the damage or from the race held in memory.
        EXPECT_EQ(describe(StandingsOf(gp, store->racesWithIds(gp.raceIds))),
                  describe(StandingsOf(gp, store->races())));
        Raw raw(path);
        // Place 40 cannot exist among three marbles, so reading leaves the whole race out. Its id
        // stays in the Grand Prix's list, and both ways of reading have to cope with an id that
        // yields no race.
        ASSERT_EQ(raw.exec("UPDATE race_history_marbles SET place = 40 WHERE race_id = " +
                           std::to_string(damaged.id) + " AND slot = 0"),
                  SQLITE_OK);
    }
    std::string problem;
    auto reader = HistoryStore::open(path, HistoryStore::Mode::read, problem);
    ASSERT_TRUE(reader) << problem;
    engine::log::LogCapture capture;
    // Three races have been recorded, so this is the fourth, with seed 50 + 3 = 53. The reader
    // cannot write, so the race stays in memory and the ids now mix rows of the file with a held
    // race.
    RaceEntry held = result(gp.seedOf(gp.racesRun()), 2, 3, std::nullopt);
    EXPECT_FALSE(reader->recordGrandPrixRace(gp, held));
    ASSERT_EQ(gp.racesRun(), 4);
    // A second held race, outside the Grand Prix. It must not enter the standings merely because
    // it waits in memory beside one that belongs to them.
    RaceEntry other = result(99, 3, 2, 1);
    reader->record(other);
    const std::string whole = describe(StandingsOf(gp, reader->races()));
    EXPECT_EQ(describe(StandingsOf(gp, reader->racesWithIds(gp.raceIds))), whole);
    // Four ids go in and three races come out: two sound ones from the file and the held one.
    EXPECT_EQ(RacesOf(gp, reader->racesWithIds(gp.raceIds)).size(), 3u);  // the damaged one left out
}

// A race of a Grand Prix that another program keeps out (it holds the file past the
// store's wait) waits with its place, as a plain race waits: the Grand Prix goes on in
// the run, and the race goes into its place with the next race, when a Grand Prix is
// started or when the game quits, so a later run continues the Grand Prix.
TEST_F(HistoryStoreTest, AGrandPrixRaceKeptOutByAnotherProgramGoesIntoItsPlaceLater) {
    // What happens once the file is free again. Each of the three is a moment at which the store
    // has to write the waiting race before going on.
    enum class Then { nextRace, restart, newGrandPrix };
    const struct Case {
        const char* name;
        int busyRace;  // the race (from 0) that meets the busy file
        Then then;     // what comes once the file is free
    } cases[] = {
        {"second race, then the third", 1, Then::nextRace},
        {"second race, then a restart", 1, Then::restart},
        {"last race, then a restart", 2, Then::restart},
        {"second race, then a new Grand Prix", 1, Then::newGrandPrix},
    };
    // Ruby, Jade and Opal's places in each race.
    const int places[3][3] = {{1, 2, 3}, {3, 1, 2}, {3, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, numbered by its position in the table, because the
        // checks at the end count all races of the file and expect the Grand Prix to have id 1.
        // The member path is changed since openWrite reads it.
        path = temp.file(std::string("busy-") + std::to_string(&c - cases) + ".sqlite3");
        GrandPrixEntry gp;
        gp.seed = 70;
        gp.date = "2026-12-24T09:00:00Z";
        gp.courses = {"marble-run", "canyon", "marble-run"};
        gp.roster = {{"Ruby", "#FF0000", "Ruby", {}, {}},
                     {"Jade", "#00FF00", "Jade", {}, {}},
                     {"Opal", "#0000FF", "Opal", {}, {}}};
        // Builds the race that is due now. It holds the Grand Prix by reference and takes the
        // index from the number of races run, so it has to be called anew after each record, and
        // only while a race is left: index 3 would lie outside the table of places.
        auto next = [&] {
            const int i = gp.racesRun();
            return race(gp.seedOf(i), {{"Ruby", "#FF0000", "", places[i][0], 30.0 + places[i][0]},
                                       {"Jade", "#00FF00", "", places[i][1], 30.0 + places[i][1]},
                                       {"Opal", "#0000FF", "", places[i][2], 30.0 + places[i][2]}});
        };
        auto store = openWrite();
        ASSERT_TRUE(store->startGrandPrix(gp));
        while (gp.racesRun() < c.busyRace) {
            RaceEntry r = next();
            ASSERT_TRUE(store->recordGrandPrixRace(gp, r));
        }
        {
            Raw other(path);
            // Takes the write lock at once, before anything is written, so the store cannot begin
            // its transaction and gives up when its wait is over.
            ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            engine::log::LogCapture capture;
            RaceEntry kept = next();
            EXPECT_FALSE(store->recordGrandPrixRace(gp, kept));
            // Has to be fatal, because the next check reads the first captured line. That line
            // counts races from 1: with busyRace 1 it speaks of race 2.
            ASSERT_EQ(capture.errorCount(), 1u);
            EXPECT_NE(capture.texts().at(0).find("race " + std::to_string(c.busyRace + 1) +
                                                 " of the Grand Prix of seed 70 yet"),
                      std::string::npos)
                << capture.texts().at(0);
            ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
            // The Grand Prix goes on in this run with the race in its place.
            EXPECT_EQ(gp.racesRun(), c.busyRace + 1);
            // The id below zero holds the race's place in the list until the file has taken it, so
            // the order of the races does not change when it is stored.
            EXPECT_LT(gp.raceIds.back(), 0);
            // With busyRace 2 the held race is the third of three. The Grand Prix is then over for
            // this run, and the store reports none running, although the file still lacks the
            // race.
            const bool last = c.busyRace + 1 == gp.raceCount();
            EXPECT_EQ(gp.state, last ? GrandPrixEntry::State::finished : GrandPrixEntry::State::running);
            const std::optional<GrandPrixEntry> running = store->runningGrandPrix();
            EXPECT_EQ(running.has_value(), !last);
            if (running) {
                // The store adds the waiting race to what it reads from the file, so its answer
                // matches the caller's entry, the id below zero included.
                EXPECT_EQ(running->raceIds, gp.raceIds);
            }
            // Its standings and the careers (Grand Prix wins too) are the whole history's.
            EXPECT_EQ(describe(StandingsOf(gp, store->racesWithIds(gp.raceIds))),
                      describe(StandingsOf(gp, store->races())));
            // The expected careers are counted from scratch from all races, then given their Grand
            // Prix wins. The store's own counts must match them index by index while one race is
            // not yet in the file, so the order of the careers is checked too.
            std::vector<Career> plain = ComputeCareers(store->races());
            CountGrandPrixWins(plain, store->grandsPrix(), store->races());
            const std::vector<Career> counted = store->careers();
            ASSERT_EQ(counted.size(), plain.size());
            for (std::size_t i = 0; i < plain.size(); ++i) {
                EXPECT_EQ(counted[i].races, plain[i].races) << plain[i].name;
                EXPECT_EQ(counted[i].grandPrixWins, plain[i].grandPrixWins) << plain[i].name;
            }
            // Jade's places are 2, 1 and 1, which make 18 + 25 + 25 = 68 points, more than Ruby or
            // Opal can reach. The win counts only when the last race has been run, even if that
            // race is still waiting.
            EXPECT_EQ(store->career("Jade").grandPrixWins, last ? 1 : 0);
        }
        // A copy of the ids as they were given out, with the one below zero among them. Later
        // records may change the Grand Prix's own list, while a board that is already open would
        // still ask with these.
        const std::vector<std::int64_t> heldIds = gp.raceIds;
        if (c.then == Then::restart) {
            store.reset();  // the game quits: the race goes in now
            store = openWrite();
            const std::optional<GrandPrixEntry> running = store->runningGrandPrix();
            // After the restart the Grand Prix is running only if a race is left. When the held
            // race was the last one, storing it at close also finished the Grand Prix, so there is
            // nothing to continue.
            ASSERT_EQ(running.has_value(), gp.racesRun() < gp.raceCount());
            if (running) {
                EXPECT_EQ(running->racesRun(), gp.racesRun());
                // Goes on with the entry read from the file, whose ids are those of stored rows.
                // The ids held before belonged to the store that has just been closed.
                gp = *running;
            }
        }
        if (c.then == Then::newGrandPrix) {
            GrandPrixEntry newer = gp;
            newer.seed = 90;
            ASSERT_TRUE(store->startGrandPrix(newer));
        } else {
            while (gp.racesRun() < gp.raceCount()) {
                RaceEntry r = next();
                ASSERT_TRUE(store->recordGrandPrixRace(gp, r));
            }
        }
        // The board of this run still finds the races by the ids it was given.
        if (c.then != Then::restart) {
            // The store must still resolve an id below zero after the race has moved into the
            // file. That knowledge lives as long as the store does, which is why the restarted
            // cases are left out.
            EXPECT_EQ(store->racesWithIds(heldIds).size(), heldIds.size());
        }
        store.reset();
        Raw raw(path);
        // A new Grand Prix ends the old one after its second race, so two races are stored; in the
        // other cases the third one follows and all three are there.
        const int stored = c.then == Then::newGrandPrix ? c.busyRace + 1 : 3;
        EXPECT_EQ(raw.number("SELECT count(*) FROM race_history"), stored);
        // The seeds are joined without a separator and read as one number: 70, 71 and 72 make
        // 707172, the first two alone 7071. Going through grand_prix_races means that a race
        // stored without its place in the Grand Prix would be missing from the number.
        EXPECT_EQ(raw.number("SELECT group_concat(r.seed, '') FROM grand_prix_races AS g"
                             " JOIN race_history AS r ON r.id = g.race_id"
                             " WHERE g.grand_prix_id = 1 ORDER BY g.race_index"),
                  stored == 3 ? 707172 : 7071)
            << "not every race in its place, in order";
        const bool finished = stored == 3;
        EXPECT_EQ(raw.number("SELECT state = 'finished' FROM grand_prix WHERE id = 1"), finished ? 1 : 0);
        EXPECT_EQ(
            raw.number("SELECT coalesce(sum(wins), 0) FROM career_grand_prix_wins WHERE career = 'Jade'"),
            finished ? 1 : 0);
    }
}

TEST_F(HistoryStoreTest, AGrandPrixRowThatCannotBeReadIsLeftOutWithOneLine) {
    auto store = openWrite();
    {
        Raw raw(path);
        // The first row has a roster that is not JSON, the second has an object where a list of
        // courses belongs, and the third is sound. The store is already open, so it meets these
        // rows when it reads them and not while opening.
        ASSERT_EQ(raw.exec("INSERT INTO grand_prix (seed, started_at, courses, roster) VALUES"
                           " (1, 'x', '[\"a\"]', 'not json'),"
                           " (2, 'x', '{}', "
                           "'[{\"name\":\"A\",\"colour\":\"#fff\"},{\"name\":\"B\",\"colour\":\"#000\"}]'),"
                           " (3, 'x', '[\"a\"]', "
                           "'[{\"name\":\"A\",\"colour\":\"#fff\"},{\"name\":\"B\",\"colour\":\"#000\"}]')"),
                  SQLITE_OK);
        // Seeds another program wrote as text or as numbers that are not whole: read as
        // numbers they would be 0, the largest integer and 2, other Grands Prix.
        for (const char* seed : {"'three'", "1e300", "2.5", "x'07'"})
            ASSERT_EQ(
                raw.exec(std::string("INSERT INTO grand_prix (seed, started_at, courses, roster) VALUES (") +
                         seed +
                         ", 'x', '[\"a\"]', "
                         "'[{\"name\":\"A\",\"colour\":\"#fff\"},{\"name\":\"B\",\"colour\":\"#000\"}]')"),
                SQLITE_OK)
                << seed;
    }
    engine::log::LogCapture capture;
    const auto all = store->grandsPrix();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].seed, 3u);
    // Four bad seeds, one bad roster and one bad list of courses make six lines. The rows are read
    // newest first, so those with the bad seeds, inserted last, fill the first four lines, which
    // the loop below relies on.
    ASSERT_EQ(capture.errorCount(), 6u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(capture.texts().at(i).find("is left out: its seed is not a whole number"),
                  std::string::npos)
            << capture.texts().at(i);
}

TEST_F(HistoryStoreTest, AMigrationThatFailsHalfWayLeavesTheOldVersionWhole) {
    {
        // The step's second change collides with a column of the same name: its first
        // change, already made, must go back with it.
        Raw raw(path);
        ASSERT_EQ(raw.exec(kVersion2Fixture), SQLITE_OK);
        ASSERT_EQ(raw.exec("ALTER TABLE race_history ADD COLUMN course_hash TEXT"), SQLITE_OK);
    }
    std::string problem;
    // A migration that fails gives no store at all, with the reason in problem, so a caller cannot
    // go on with a file that is half way between two versions.
    EXPECT_FALSE(HistoryStore::open(path, HistoryStore::Mode::write, problem));
    EXPECT_NE(problem.find("from version 2 to 3"), std::string::npos) << problem;
    Raw raw(path);
    // The version and the columns go back together. If the number had moved on without the
    // columns, the next open would skip the step; if the column had stayed, the step would collide
    // with it.
    EXPECT_EQ(raw.number("PRAGMA user_version"), 2);
    EXPECT_EQ(raw.number("SELECT count(*) FROM pragma_table_info('race_history') WHERE name = 'course'"), 0);
    EXPECT_EQ(raw.number("SELECT count(*) FROM race_history_marbles"), 2);
}

TEST_F(HistoryStoreTest, RacesComeBackNewestFirstWithEveryFieldAndTheLimit) {
    auto store = openWrite();
    // SQLite's integers are signed, so a seed with its top bit set is stored as a negative number.
    // It has to come back with the same 64 bits, or replaying the race would run another one.
    const std::uint64_t bigSeed = 0xFEDCBA9876543210ull;  // beyond a signed 64-bit integer
    RaceEntry first = race(bigSeed, {{"Ruby", "#FF0000", "", 2, 12.5}, {"Jade", "#00FF00", "", 1, 11.75}});
    RaceEntry second =
        race(5, {{"Jade", "#00FF00", "", 1, 9.5}, {"Ruby", "#FF0000", "", std::nullopt, std::nullopt}}, true);
    // The helper has made Jade the favourite; this takes it away, so that a race without a
    // favourite makes the round trip too.
    second.favourite.reset();
    RaceEntry third = race(6, {{"Opal", "#FFFFFF", "", 1, 20.0}});
    ASSERT_TRUE(store->record(first));
    ASSERT_TRUE(store->record(second));
    ASSERT_TRUE(store->record(third));
    EXPECT_LT(first.id, second.id);

    const auto all = store->races();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].seed, 6u);
    EXPECT_EQ(all[2].seed, bigSeed);
    EXPECT_EQ(all[2].favourite, std::optional<std::string>("Ruby"));
    EXPECT_EQ(all[2].date, "2026-12-23T20:00:00Z");
    // The runners come back in the order of the roster, not of their places: Ruby, who came
    // second, is still at index 0, and the winner's time is found at index 1.
    EXPECT_EQ(all[2].runners[0].colour, "#FF0000");
    EXPECT_EQ(all[2].runners[1].time, 11.75);
    EXPECT_TRUE(all[1].replay);
    EXPECT_EQ(all[1].favourite, std::nullopt);
    EXPECT_EQ(all[1].runners[1].place, std::nullopt);
    EXPECT_EQ(all[1].runners[1].time, std::nullopt);
    // The limit counts from the newest race, so two gives the seeds 6 and 5. Zero means no races
    // and not the absence of a limit.
    EXPECT_EQ(store->races(2).size(), 2u);
    EXPECT_EQ(store->races(2)[1].seed, 5u);
    EXPECT_TRUE(store->races(0).empty());
}

TEST_F(HistoryStoreTest, AFailedWriteIsOneLineStoresNothingAndTheNextOneWorks) {
    auto store = openWrite();
    RaceEntry r = race(3, {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}});
    {
        // The marbles' table goes away under the store: the race row is written, the
        // marbles' rows fail, and the transaction takes the race row back with it.
        Raw raw(path);
        ASSERT_EQ(raw.exec("ALTER TABLE race_history_marbles RENAME TO kept_aside"), SQLITE_OK);
    }
    engine::log::LogCapture capture;
    EXPECT_FALSE(store->record(r));
    ASSERT_EQ(capture.errorCount(), 1u);
    EXPECT_TRUE(capture.texts().at(0).starts_with("Cannot record the race of seed 3: "))
        << capture.texts().at(0);
    {
        Raw raw(path);
        EXPECT_EQ(raw.number("SELECT count(*) FROM race_history"), 0) << "half a race was stored";
        ASSERT_EQ(raw.exec("ALTER TABLE kept_aside RENAME TO race_history_marbles"), SQLITE_OK);
    }
    EXPECT_TRUE(store->record(r));
    // One race and not two: the failed attempt left no copy behind in memory to be shown, or
    // written, beside the successful one.
    EXPECT_EQ(store->races().size(), 1u);
}

TEST_F(HistoryStoreTest, ARaceAnotherProgramKeepsOutIsShownAndStoredWithTheNextOrAtClose) {
    RaceEntry first = race(11, {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}});
    RaceEntry second = race(12, {{"Jade", "#00FF00", "", 1, 9.0}, {"Ruby", "#FF0000", "", 2, 9.5}});
    RaceEntry third = race(13, {{"Ruby", "#FF0000", "", 1, 8.0}, {"Jade", "#00FF00", "", 2, 8.5}});
    // Opens a connection of its own on each call, so it sees what has been committed and nothing
    // that waits in the store's memory. It gives the number of races and their seeds joined, so
    // the seeds 11 and 12 make {2, 1112}.
    auto storedSeeds = [&] {
        Raw raw(path);
        return std::vector<std::int64_t>{
            raw.number("SELECT count(*) FROM race_history"),
            raw.number("SELECT group_concat(seed, '') FROM race_history ORDER BY id")};
    };
    {
        auto store = openWrite();
        {
            // Another program holds the file past the store's wait.
            Raw other(path);
            ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            engine::log::LogCapture capture;
            EXPECT_FALSE(store->record(first));
            ASSERT_EQ(capture.errorCount(), 1u);
            EXPECT_NE(capture.texts().at(0).find("seed 11 yet"), std::string::npos) << capture.texts().at(0);
            ASSERT_EQ(store->races().size(), 1u) << "the race is not shown for the run";
            EXPECT_LT(store->races().front().id, 0);
            ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
        }
        // Recording the second race first writes the one that waits, so the ids follow the order
        // in which the races were run, on which the newest-first reading depends.
        EXPECT_TRUE(store->record(second));
        EXPECT_EQ(storedSeeds(), (std::vector<std::int64_t>{2, 1112}))
            << "not both, or not in the order they ran";
        const std::vector<RaceEntry> shown = store->races();
        ASSERT_EQ(shown.size(), 2u) << "a race is shown twice or not at all";
        // The older race is now shown with an id from the file. Had it also stayed in memory, the
        // list would hold it twice, once with each kind of id.
        EXPECT_GT(shown.back().id, 0);
        {
            Raw other(path);
            ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
            EXPECT_FALSE(store->record(third));
            // The lock has to be released before the store goes out of scope, since closing it is
            // the last chance for the waiting race to be written.
            ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
        }
    }
    // The store closed (the game quit) with the third race still waiting: it went in then.
    EXPECT_EQ(storedSeeds(), (std::vector<std::int64_t>{3, 111213}));
}

TEST_F(HistoryStoreTest, AReadOnlyOrNewerHistoryIsShownButNotWritten) {
    {
        auto store = openWrite();
        RaceEntry r = race(4, {{"Ruby", "#FF0000", "", 1, 10.0}});
        ASSERT_TRUE(store->record(r));
    }
    std::string problem;
    auto reader = HistoryStore::open(path, HistoryStore::Mode::read, problem);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->races().size(), 1u);
    engine::log::LogCapture capture;
    RaceEntry r = race(9, {{"Ruby", "#FF0000", "", 1, 10.0}});
    EXPECT_FALSE(reader->record(r));
    EXPECT_EQ(capture.errorCount(), 1u);
    reader.reset();

    {
        Raw raw(path);
        raw.exec("PRAGMA user_version = 99");
    }
    // Cleared before the open, because the line about the newer version is written there and
    // belongs to the two counted below.
    capture.clear();
    auto newer = openWrite();
    // A file from a newer version still opens in write mode, but the store turns itself into a
    // reader: an older game can show the races without changing a layout it does not know.
    EXPECT_FALSE(newer->writable());
    EXPECT_EQ(newer->races().size(), 1u);
    EXPECT_FALSE(newer->record(r));
    EXPECT_EQ(capture.errorCount(), 2u);  // the version at open, the refused race
    Raw raw(path);
    EXPECT_EQ(raw.number("PRAGMA user_version"), 99);

    // A missing file read gives an empty history and creates nothing.
    auto none = HistoryStore::open(temp.file("absent.sqlite3"), HistoryStore::Mode::read, problem);
    // Reading where there is no file is no failure. The caller gets a store without races and
    // needs no special case for a first run.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->races().empty());
    EXPECT_FALSE(std::filesystem::exists(temp.file("absent.sqlite3")));
}

TEST_F(HistoryStoreTest, StoresOpenedAtOnceOnAFreshFileAllGetTheSchemaAndNoneMigratesTwice) {
    // Each connection is its own, as in separate processes; they start together on a file
    // that has no history yet, so every one of them finds version 0 unless it looks
    // again after taking the lock.
    constexpr int kFiles = 20;
    // The latch, the threads and both result vectors are sized by this number. The latch must
    // count exactly as many arrivals as there are threads, or they would wait forever or start too
    // early.
    constexpr int kOpeners = 6;
    engine::log::LogCapture capture;
    for (int f = 0; f < kFiles; ++f) {
        const std::string file = temp.file("fresh" + std::to_string(f) + ".sqlite3");
        std::latch start(kOpeners);
        std::vector<std::string> problems(kOpeners);
        // Each thread writes only its own element, so no lock is needed. The elements are int
        // because those of a vector of bool share bytes, and writing neighbours from two threads
        // would be a data race.
        std::vector<int> opened(kOpeners, 0);
        std::vector<std::thread> openers;
        for (int i = 0; i < kOpeners; ++i)
            openers.emplace_back([&, i] {
                start.arrive_and_wait();
                auto store = HistoryStore::open(file, HistoryStore::Mode::write, problems[i]);
                opened[i] = store && store->writable() ? 1 : 0;
            });
        // All threads have to end before the results are read, and before the latch and vectors
        // they hold by reference go out of scope at the end of this round.
        for (std::thread& t : openers) t.join();
        for (int i = 0; i < kOpeners; ++i) EXPECT_EQ(opened[i], 1) << problems[i];
        Raw raw(file);
        EXPECT_EQ(raw.number("PRAGMA user_version"), HistoryStore::schemaVersion);
    }
    EXPECT_EQ(capture.errorCount(), 0u);
    std::size_t migrations = 0;
    for (const std::string& line : capture.texts())
        migrations += line.find("is now at version") != std::string::npos;
    // Creating the schema in a fresh file writes the same line as a migration, so 20 files give 20
    // lines. An opener that did not look at the version again under the lock would add another.
    EXPECT_EQ(migrations, static_cast<std::size_t>(kFiles)) << "a file was migrated twice";
}

TEST_F(HistoryStoreTest, AnOpenWaitsOutAnotherProcessHoldingTheWriteLockForSeconds) {
    // Another process migrating a long history on a slow disk holds the lock for seconds
    // (under load the opens above met "database is locked" after two).
    Raw other(path);
    // An exclusive lock, as its commit holds: even the schema cannot be read meanwhile.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other.exec("CREATE TABLE unrelated (x)"), SQLITE_OK);
    std::string problem;
    std::unique_ptr<HistoryStore> store;
    // The open blocks until the lock is gone, so it needs its own thread while this one holds the
    // lock. Until the join, store and problem belong to that thread alone.
    std::thread opener([&] { store = HistoryStore::open(path, HistoryStore::Mode::write, problem); });
    // Longer than the two seconds after which an open used to give up, so a store with that
    // shorter wait would fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(2600));
    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    opener.join();
    ASSERT_TRUE(store) << problem;
    EXPECT_TRUE(store->writable());
    Raw raw(path);
    EXPECT_EQ(raw.number("PRAGMA user_version"), HistoryStore::schemaVersion);
}

TEST_F(HistoryStoreTest, ANegativeVersionIsNamedAndTheFileIsLeftAsItWas) {
    {
        Raw raw(path);
        ASSERT_EQ(raw.exec("PRAGMA user_version = -7"), SQLITE_OK);
    }
    for (const HistoryStore::Mode mode : {HistoryStore::Mode::write, HistoryStore::Mode::read}) {
        std::string problem;
        // Both modes refuse, unlike with a newer version, which can still be read: a number below
        // zero is no version that a history could have.
        EXPECT_EQ(HistoryStore::open(path, mode, problem), nullptr);
        EXPECT_NE(problem.find("user_version -7"), std::string::npos) << problem;
    }
    Raw raw(path);
    EXPECT_EQ(raw.number("PRAGMA user_version"), -7);
    // No table was created before the refusal, so the check of the version comes ahead of any
    // change to the file.
    EXPECT_EQ(raw.number("SELECT count(*) FROM sqlite_schema"), 0);
}

TEST_F(HistoryStoreTest, ARaceTheFileCannotTakeIsShownForTheRunBeforeTheStoredOnes) {
    {
        auto store = openWrite();
        RaceEntry r = race(4, {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}});
        ASSERT_TRUE(store->record(r));
    }
    // The file's bytes, read after the writing store has closed it. They are compared at the end
    // of the test, which also catches changes that no query on the tables would show.
    const std::string before = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::string problem;
    auto reader = HistoryStore::open(path, HistoryStore::Mode::read, problem);
    ASSERT_TRUE(reader) << problem;
    engine::log::LogCapture capture;
    RaceEntry first = race(9, {{"Jade", "#00FF00", "", 1, 8.0}, {"Ruby", "#FF0000", "", 2, 9.0}});
    RaceEntry second = race(10, {{"Ruby", "#FF0000", "", 1, 7.0}, {"Jade", "#00FF00", "", 2, 9.5}});
    EXPECT_FALSE(reader->record(first));
    EXPECT_FALSE(reader->record(second));
    ASSERT_EQ(capture.errorCount(), 2u);
    EXPECT_NE(capture.texts().at(0).find("kept for this run only"), std::string::npos)
        << capture.texts().at(0);
    const auto all = reader->races();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].seed, 10u);
    EXPECT_EQ(all[1].seed, 9u);
    EXPECT_EQ(all[2].seed, 4u);
    // The limit covers the held races and the stored ones together, with the held ones first: two
    // gives the seeds 10 and 9 and takes nothing from the file, three adds the stored seed 4.
    const auto two = reader->races(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].seed, 9u);
    EXPECT_EQ(reader->races(3).size(), 3u);
    EXPECT_TRUE(reader->races(0).empty());
    // Jade came second in the stored race, first in seed 9 and second in seed 10, so the single
    // win comes from memory, while Ruby's three races span memory and file.
    EXPECT_EQ(CareerOf(all, "Jade").wins, 1);
    EXPECT_EQ(CareerOf(all, "Ruby").races, 3);
    // A rename during the run moves the unsaved races' careers too.
    reader->renameCareer("Jade", "Emerald");
    // Two and not three: the rename reaches the held races, but the stored one keeps its career,
    // because this store may not write the file.
    EXPECT_EQ(CareerOf(reader->races(), "Emerald").races, 2);
    reader.reset();
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == before) << "the file was written";
}

TEST_F(HistoryStoreTest, ARaceWithAPlaceOrTimeOutOfRangeIsLeftOutWithOneLine) {
    {
        auto store = openWrite();
        // In a fresh file the ids count up from 1 like the seeds, so the race_id in each statement
        // below is also the seed. Slot 0 is Ruby and slot 1 is Jade.
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            RaceEntry r = race(seed, {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}});
            ASSERT_TRUE(store->record(r));
        }
    }
    {
        // Damage that reads without an error: a place far outside the roster (INT_MIN
        // overflowed the career's sums), none, or beyond it; a time below zero or absurd.
        Raw raw(path);
        // One statement for each of the races 2 to 9, which leaves 1 and 10 sound. The limit for a
        // place is the size of the roster, so place 3 is already too high with two marbles, and
        // 2147483648 is one more than a 32-bit int can hold.
        for (const char* sql :
             {"UPDATE race_history_marbles SET place = -2147483648 WHERE race_id = 2 AND slot = 0",
              "UPDATE race_history_marbles SET place = 2147483648 WHERE race_id = 3 AND slot = 0",
              "UPDATE race_history_marbles SET place = 0 WHERE race_id = 4 AND slot = 1",
              "UPDATE race_history_marbles SET place = 3 WHERE race_id = 5 AND slot = 1",
              "UPDATE race_history_marbles SET time = -1 WHERE race_id = 6 AND slot = 0",
              "UPDATE race_history_marbles SET time = 1e300 WHERE race_id = 7 AND slot = 0",
              // Written by another program: a time as text reads as 0 s, a place that is
              // no whole number as another place.
              "UPDATE race_history_marbles SET time = 'fast' WHERE race_id = 8 AND slot = 0",
              "UPDATE race_history_marbles SET place = 1.5 WHERE race_id = 9 AND slot = 0"})
            ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sql;
    }
    auto store = openWrite();
    engine::log::LogCapture capture;
    const auto races = store->races();
    // Eight damaged races make a single line with their number, so a badly damaged file does not
    // flood the log each time the history is read.
    ASSERT_EQ(capture.errorCount(), 1u);
    EXPECT_NE(capture.texts().at(0).find("8 races with a place or time out of range"), std::string::npos)
        << capture.texts().at(0);
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0].seed, 10u);
    EXPECT_EQ(races[1].seed, 1u);
    EXPECT_EQ(CareerOf(races, "Ruby").wins, 2);
    // The career's last places leave out the same races, with one line.
    capture.clear();
    EXPECT_EQ(store->career("Ruby").recentPlaces.size(), 2u);
    ASSERT_EQ(capture.errorCount(), 1u);
    EXPECT_NE(capture.texts().at(0).find("8 races with a place or time out of range among the last of Ruby"),
              std::string::npos)
        << capture.texts().at(0);
}

TEST_F(HistoryStoreTest, ARaceWhoseSeedIsNoWholeNumberIsLeftOutWithOneLine) {
    {
        auto store = openWrite();
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            RaceEntry r = race(seed, {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}});
            ASSERT_TRUE(store->record(r));
        }
    }
    {
        // Read as numbers, these would be seeds 0, the largest integer, 2 and 0: Watch
        // again would run other races than the ones shown.
        Raw raw(path);
        for (const char* sql : {"UPDATE race_history SET seed = 'seven' WHERE id = 2",
                                "UPDATE race_history SET seed = 1e300 WHERE id = 3",
                                "UPDATE race_history SET seed = 2.5 WHERE id = 4",
                                "UPDATE race_history SET seed = x'07' WHERE id = 5"})
            ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sql;
    }
    // Seeds as the game writes them, every bit of 64 used, read back as they were.
    ASSERT_EQ(Raw(path).exec("UPDATE race_history SET seed = -1 WHERE id = 6"), SQLITE_OK);
    // The writing store goes first, and the reader still finds the same four races: the damaged
    // rows are left out when read but neither repaired nor deleted.
    for (auto mode : {HistoryStore::Mode::write, HistoryStore::Mode::read}) {
        std::string problem;
        auto store = HistoryStore::open(path, mode, problem);
        ASSERT_TRUE(store) << problem;
        engine::log::LogCapture capture;
        const auto races = store->races();
        ASSERT_EQ(capture.errorCount(), 1u);
        // Races are read newest first, so the first damaged one to be met is the one with the
        // highest id, 5, and not the oldest, 2.
        EXPECT_NE(
            capture.texts().at(0).find("has 4 races whose seed is not a whole number (the first of id 5)"),
            std::string::npos)
            << capture.texts().at(0);
        ASSERT_EQ(races.size(), 2u);
        // The row holds -1, whose 64 bits are all set, and as an unsigned seed that is the largest
        // value. A negative number is therefore a valid seed and not damage.
        EXPECT_EQ(races[0].seed, UINT64_MAX);
        EXPECT_EQ(races[1].seed, 1u);
        // Read again (the history command reads twice), the damage is not told again.
        EXPECT_TRUE(store->hasRaces());
        // The damage is told once per store. The capture and the store are both new in each round
        // of the loop, so each of the two modes has to write its own line once.
        EXPECT_EQ(store->races().size(), 2u);
        EXPECT_EQ(capture.errorCount(), 1u);
        capture.clear();
        EXPECT_EQ(store->career("Ruby").recentPlaces.size(), 2u);
        ASSERT_EQ(capture.errorCount(), 1u);
        EXPECT_NE(
            capture.texts().at(0).find("4 races whose seed is not a whole number among the last of Ruby"),
            std::string::npos)
            << capture.texts().at(0);
    }
}

TEST_F(HistoryStoreTest, ARenameMovesTheCareerAndKeepsTheNamesTheRacesWereRunUnder) {
    auto store = openWrite();
    RaceEntry a = race(1, {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}});
    RaceEntry b = race(2, {{"Ruby", "#FF0000", "", 3, 12.0}, {"Jade", "#00FF00", "", 1, 9.0}});
    ASSERT_TRUE(store->record(a));
    ASSERT_TRUE(store->record(b));
    // Taken before the rename, as the figures that the career has to show again under its new
    // name.
    const Career before = CareerOf(store->races(), "Ruby");
    ASSERT_TRUE(store->renameCareer("Ruby", "Garnet"));
    const auto races = store->races();
    const Career after = CareerOf(races, "Garnet");
    EXPECT_EQ(after.races, before.races);
    EXPECT_EQ(after.wins, before.wins);
    EXPECT_EQ(after.podiums, before.podiums);
    EXPECT_EQ(after.bestTime, before.bestTime);
    // Nothing is left under the old name, so a marble that is called Ruby from now on starts an
    // empty career.
    EXPECT_EQ(CareerOf(races, "Ruby").races, 0);
    EXPECT_EQ(races[0].runners[0].name, "Ruby");  // the roster as it raced
}

}  // namespace
}  // namespace game
