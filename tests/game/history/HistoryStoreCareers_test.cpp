// The careers' totals the history keeps: filled when an older file is migrated, kept up to
// date by every race, rename and Grand Prix, and always what the whole history counts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/history/Career.h"
#include "game/history/HistoryStore.h"
#include "game/history/RaceHistory.h"
#include "support/TempDir.h"

namespace game {
namespace {

// The schema as the version before the totals wrote it.
constexpr const char* kVersion4Schema = R"sql(
CREATE TABLE race_history (id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, played_at TEXT NOT NULL,
                           favourite TEXT, replay INTEGER NOT NULL DEFAULT 0,
                           course TEXT NOT NULL DEFAULT 'marble-run', course_hash TEXT);
CREATE TABLE race_history_marbles (race_id INTEGER NOT NULL REFERENCES race_history(id),
                                   slot INTEGER NOT NULL, name TEXT NOT NULL, colour TEXT NOT NULL,
                                   place INTEGER, time REAL, career TEXT NOT NULL DEFAULT '',
                                   PRIMARY KEY (race_id, slot)) WITHOUT ROWID;
CREATE INDEX race_history_marbles_career ON race_history_marbles (career);
CREATE TABLE grand_prix (id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, started_at TEXT NOT NULL,
                         courses TEXT NOT NULL, roster TEXT NOT NULL, favourite TEXT,
                         state TEXT NOT NULL DEFAULT 'running');
CREATE TABLE grand_prix_races (grand_prix_id INTEGER NOT NULL REFERENCES grand_prix(id),
                               race_index INTEGER NOT NULL,
                               race_id INTEGER NOT NULL UNIQUE REFERENCES race_history(id),
                               PRIMARY KEY (grand_prix_id, race_index)) WITHOUT ROWID;
PRAGMA user_version = 4;
)sql";

// A small version 4 history: Ruby (raced two races as "Rubi" before a rename), Jade, a
// replay, a race on another course and a finished Grand Prix of three races.
constexpr const char* kVersion4Races = R"sql(
INSERT INTO race_history VALUES (1, 1, '2026-12-01T10:00:00Z', NULL, 0, 'marble-run', NULL);
INSERT INTO race_history_marbles VALUES (1, 0, 'Rubi', '#FF0000', 1, 40.5, 'Ruby');
INSERT INTO race_history_marbles VALUES (1, 1, 'Jade', '#00FF00', 2, 41.0, 'Jade');
INSERT INTO race_history VALUES (2, 2, '2026-12-01T11:00:00Z', 'Jade', 1, 'marble-run', NULL);
INSERT INTO race_history_marbles VALUES (2, 0, 'Rubi', '#FF0000', NULL, NULL, 'Ruby');
INSERT INTO race_history_marbles VALUES (2, 1, 'Jade', '#00FF00', 1, 10.0, 'Jade');
INSERT INTO race_history VALUES (3, 3, '2026-12-02T10:00:00Z', NULL, 0, 'canyon', 'abc');
INSERT INTO race_history_marbles VALUES (3, 0, 'Rubi', '#FF0000', NULL, NULL, 'Ruby');
INSERT INTO race_history_marbles VALUES (3, 1, 'Jade', '#00FF00', 1, 55.25, 'Jade');
INSERT INTO grand_prix VALUES (1, 10, '2026-12-03T10:00:00Z', '["canyon","canyon","canyon"]',
  '[{"name":"Ruby","colour":"#FF0000"},{"name":"Jade","colour":"#00FF00"}]', NULL, 'finished');
INSERT INTO race_history VALUES (4, 10, '2026-12-03T10:00:00Z', NULL, 0, 'canyon', 'abc');
INSERT INTO race_history_marbles VALUES (4, 0, 'Ruby', '#FF0000', 1, 54.0, 'Ruby');
INSERT INTO race_history_marbles VALUES (4, 1, 'Jade', '#00FF00', 2, 54.5, 'Jade');
INSERT INTO race_history VALUES (5, 11, '2026-12-03T10:05:00Z', NULL, 0, 'canyon', 'abc');
INSERT INTO race_history_marbles VALUES (5, 0, 'Ruby', '#FF0000', 1, 53.0, 'Ruby');
INSERT INTO race_history_marbles VALUES (5, 1, 'Jade', '#00FF00', 2, 53.5, 'Jade');
INSERT INTO race_history VALUES (6, 12, '2026-12-03T10:10:00Z', NULL, 0, 'canyon', 'abc');
INSERT INTO race_history_marbles VALUES (6, 0, 'Ruby', '#FF0000', 2, 56.0, 'Ruby');
INSERT INTO race_history_marbles VALUES (6, 1, 'Jade', '#00FF00', 1, 55.0, 'Jade');
INSERT INTO grand_prix_races VALUES (1, 0, 4), (1, 1, 5), (1, 2, 6);
)sql";

// A plain SQLite connection that goes past HistoryStore: the tests lay down version 4 files with
// it and read the totals tables as they are stored.
class RawHistory {
public:
    // sqlite3_open creates a file that is not there yet, so a test can write an old history at a
    // fresh path before the store opens it.
    explicit RawHistory(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawHistory() { sqlite3_close(db_); }
    // The connection is closed in the destructor, so a copy would close the same handle twice.
    RawHistory(const RawHistory&) = delete;
    RawHistory& operator=(const RawHistory&) = delete;
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Gives the first column of the first row, or -1 when there is no row. A missing total
    // therefore can't pass for a total of 0.
    std::int64_t number(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr);
        const std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }
    // Runs `sql` with `values` bound in order (text, or a number written as text when it
    // parses as one, or NULL for "NULL").
    void run(const std::string& sql, const std::vector<std::string>& values) {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // SQLite numbers its parameters from 1, so values[0] goes to ?1.
            const int at = static_cast<int>(i) + 1;
            const std::string& v = values[i];
            char* end = nullptr;
            const double number = std::strtod(v.c_str(), &end);
            // The kind of value is chosen by how far strtod reads: "40" is read to its end and has
            // no point, so it is bound as an integer; "40.5" is bound as a double; "Ruby" stops at
            // once and is bound as text. An empty string also ends at '\0', hence the separate
            // tests for it, which send it to the text branch.
            if (v == "NULL")
                sqlite3_bind_null(s, at);
            else if (!v.empty() && *end == '\0' && v.find_first_of(".e") == std::string::npos)
                sqlite3_bind_int64(s, at, std::stoll(v));
            else if (!v.empty() && *end == '\0')
                sqlite3_bind_double(s, at, number);
            else
                sqlite3_bind_text(s, at, v.c_str(), -1, SQLITE_TRANSIENT);
        }
        // An INSERT yields no rows, so one step runs it to SQLITE_DONE. EXPECT lets the function
        // go on to the finalize after a failure; a statement left open would keep sqlite3_close
        // from closing the connection.
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(s);
    }

private:
    // Owned by this object from the constructor to the destructor.
    sqlite3* db_ = nullptr;
};

// The careers as the whole history counts them, the way `stats` always counted them.
std::vector<Career> plainCareers(const HistoryStore& store, const std::vector<RaceEntry>& races,
                                 const std::optional<std::string>& course) {
    // For one course, a Grand Prix counts when each of its races is on that course. One over
    // canyon, canyon and foundry is a win among the careers on every course, but is dropped here
    // for canyon and for foundry alike.
    std::vector<GrandPrixEntry> grandsPrix = store.grandsPrix();
    if (course)
        std::erase_if(grandsPrix, [&](const GrandPrixEntry& gp) {
            return std::any_of(gp.courses.begin(), gp.courses.end(),
                               [&](const std::string& c) { return c != *course; });
        });
    std::vector<Career> careers = ComputeCareers(course ? RacesOnCourse(races, *course) : races);
    // The wins are worked out from the whole history even for one course; the filter above has
    // already removed the Grands Prix that name another course. It runs after ComputeCareers
    // because it adds to the careers found there.
    CountGrandPrixWins(careers, grandsPrix, races);
    return careers;
}

// Careers are compared as text so that a failed check shows both in full. Times are compared to
// the six decimals std::to_string writes, and "-" stands for no best time or for a race not
// finished.
std::string describe(const Career& c) {
    std::string text = c.name + ": " + std::to_string(c.races) + " races, " + std::to_string(c.wins) +
                       " wins, " + std::to_string(c.podiums) + " podiums, best " +
                       (c.bestTime ? std::to_string(*c.bestTime) : "-") + ", " +
                       std::to_string(c.grandPrixWins) + " GP wins, recent";
    for (const auto& p : c.recentPlaces) text += " " + (p ? std::to_string(*p) : "-");
    return text;
}

// The careers are joined in the order given, so comparing two lists this way checks their order as
// well as their totals.
std::string describe(const std::vector<Career>& careers) {
    std::string text;
    for (const Career& c : careers) text += describe(c) + "\n";
    return text;
}

// The careers of `store` on every course and on each, one by one and all together, must
// be what the whole history counts.
void expectSameAsWholeHistory(const HistoryStore& store, const std::vector<std::string>& names) {
    // These races are the reference: the counts made from them are compared with what careers()
    // and career() answer. A failed ASSERT in here leaves this function but not the test that
    // called it.
    const std::vector<RaceEntry> races = store.races();
    // nullopt asks for the careers over every course, and "nowhere" for a course without races,
    // where both ways of counting must agree on an empty list.
    std::vector<std::optional<std::string>> courses{std::nullopt, std::string("nowhere")};
    for (const std::string& course : store.coursesRaced()) courses.emplace_back(course);
    for (const auto& course : courses) {
        SCOPED_TRACE(course.value_or("every course"));
        std::vector<Career> plain = plainCareers(store, races, course);
        std::vector<Career> kept = store.careers(course);
        // The list from careers() comes without recent places, so they are cleared from the plain
        // count too. They are checked below, where career() is asked for one name at a time.
        for (Career& c : plain) c.recentPlaces.clear();
        ASSERT_EQ(describe(kept), describe(plain));
        for (const std::string& name : names) {
            // CareerOf is given races but no Grands Prix, so the wins are copied from the plain
            // count. A name that is not in that list, such as one that has not raced on this
            // course, keeps the career CareerOf made.
            Career one = CareerOf(course ? RacesOnCourse(races, *course) : races, name);
            for (const Career& c : plain)
                if (c.name == name) one.grandPrixWins = c.grandPrixWins;
            ASSERT_EQ(describe(store.career(name, course)), describe(one));
        }
    }
    EXPECT_EQ(store.coursesRaced(), CoursesRaced(races));
}

class HistoryCareersTest : public ::testing::Test {
protected:
    void SetUp() override { RaceHistory::ShareTheFile(); }
    // Declared before `path`, whose initializer uses it: members are initialized in the order they
    // are declared.
    testsupport::TempDir temp;
    std::string path = temp.file("preferences.sqlite3");

    // Each call opens the same file again, so a test can write with one store and look at the
    // result through another.
    std::unique_ptr<HistoryStore> open(HistoryStore::Mode mode) {
        std::string problem;
        auto store = HistoryStore::open(path, mode, problem);
        EXPECT_TRUE(store) << problem;
        return store;
    }
};

TEST_F(HistoryCareersTest, TheMigrationFillsTheTotalsOfAVersionFourHistory) {
    {
        // The inner block closes this connection before a store opens the file.
        RawHistory raw(path);
        ASSERT_EQ(raw.exec(kVersion4Schema), SQLITE_OK);
        ASSERT_EQ(raw.exec(kVersion4Races), SQLITE_OK);
    }
    // Read without migrating, the careers are counted race by race.
    auto reader = open(HistoryStore::Mode::read);
    expectSameAsWholeHistory(*reader, {"Ruby", "Jade"});
    // Kept from before the migration, to compare with what the totals give after it.
    const std::vector<Career> before = reader->careers();
    reader.reset();

    engine::log::LogCapture capture;
    auto store = open(HistoryStore::Mode::write);
    // versionFound tells the version the file had when it was opened, so it stays 4 although the
    // file itself now carries the current version.
    EXPECT_EQ(store->versionFound(), 4);
    EXPECT_EQ(capture.errorCount(), 0u);
    RawHistory raw(path);
    EXPECT_EQ(raw.number("PRAGMA user_version"), HistoryStore::schemaVersion);
    // Ruby's career has two races on marble-run, but race 2 is a replay and is left out. The other
    // four, 3 to 6, are on canyon.
    EXPECT_EQ(raw.number("SELECT races FROM career_totals WHERE career = 'Ruby' AND course = 'marble-run'"),
              1);
    EXPECT_EQ(raw.number("SELECT races FROM career_totals WHERE career = 'Ruby' AND course = 'canyon'"), 4);
    // The Grand Prix gives Ruby 25 + 25 + 18 = 68 points and Jade 18 + 18 + 25 = 61. Its three
    // races are on canyon, so the win counts there too.
    EXPECT_EQ(
        raw.number("SELECT grand_prix_wins FROM career_totals WHERE career = 'Ruby' AND course = 'canyon'"),
        1);
    // This table holds the wins over every course, beside the ones per course in career_totals. A
    // career without a win, like Jade's, has no row here at all.
    EXPECT_EQ(raw.number("SELECT wins FROM career_grand_prix_wins WHERE career = 'Ruby'"), 1);
    EXPECT_EQ(raw.number("SELECT count(*) FROM career_grand_prix_wins WHERE career = 'Jade'"), 0);

    const std::vector<Career> careers = store->careers();
    EXPECT_EQ(describe(careers), describe(before));
    ASSERT_EQ(careers.size(), 2u);
    // Ruby's places in races 1, 3, 4, 5 and 6 are 1, none, 1, 1 and 2: five races, three wins and
    // four podiums.
    EXPECT_EQ(describe(careers[1]), "Ruby: 5 races, 3 wins, 4 podiums, best 40.500000, 1 GP wins, recent");
    // Jade's fastest stored time is 10.0, but it was set in the replay, so the best stays 41.0
    // from race 1.
    EXPECT_EQ(describe(careers[0]), "Jade: 5 races, 2 wins, 5 podiums, best 41.000000, 0 GP wins, recent");
    // Asked for by name, the career also has its recent places, oldest first, with "-" for race 3,
    // which Ruby did not finish.
    EXPECT_EQ(describe(store->career("Ruby")),
              "Ruby: 5 races, 3 wins, 4 podiums, best 40.500000, 1 GP wins, recent 1 - 1 1 2");
    EXPECT_EQ(describe(store->career("Jade", "marble-run")),
              "Jade: 1 races, 0 wins, 1 podiums, best 41.000000, 0 GP wins, recent 2");
    // "Rubi" stands in the rows as a name raced under, but its career is Ruby's, so asking for it
    // must find the same as the plain count does.
    expectSameAsWholeHistory(*store, {"Ruby", "Jade", "Rubi", "Nobody"});
}

// A random history of version 4 written straight into the file: races of 2 to 6 of eight
// marbles on three courses, replays, careers moved by earlier renames, Grands Prix
// finished, running and abandoned, and damaged rows that the history leaves out.
void writeRandomVersionFour(const std::string& path, std::mt19937& random,
                            const std::vector<std::string>& pool, const std::vector<std::string>& courses) {
    // The caller's generator is used by reference, so the steps the caller draws afterwards go on
    // from where this function stopped.
    RawHistory raw(path);
    ASSERT_EQ(raw.exec(kVersion4Schema), SQLITE_OK);
    // One transaction around the inserts saves a commit to disk for each statement.
    ASSERT_EQ(raw.exec("BEGIN"), SQLITE_OK);
    // Gives 0 to n - 1, and n must be above 0. The unsigned remainder can't be negative.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::int64_t id = 0;
    // Writes one race with its runners and returns its id, which a Grand Prix needs in order to
    // link the race.
    auto writeRace = [&](const std::vector<std::string>& roster, const std::string& course, bool replay) {
        ++id;
        raw.run("INSERT INTO race_history VALUES (?1, ?2, '2026-12-01T10:00:00Z', NULL, ?3, ?4, NULL)",
                {std::to_string(id), std::to_string(pick(1000)), replay ? "1" : "0", course});
        std::vector<int> order(roster.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), random);
        // From one runner to the whole roster finishes. With four runners and `finished` 2, the
        // shuffled order gives places 1 to 4 once each; places 3 and 4 are then written as NULL,
        // with no time.
        const std::size_t finished = 1 + static_cast<std::size_t>(pick(static_cast<int>(roster.size())));
        const bool damaged = pick(20) == 0;
        for (std::size_t slot = 0; slot < roster.size(); ++slot) {
            const auto place = static_cast<std::size_t>(order[slot]) + 1;
            std::string placeText = place <= finished ? std::to_string(place) : "NULL";
            // The time is drawn without regard to the place, so a winner may be slower than the
            // second. The point in the text makes run() bind it as a double.
            std::string timeText =
                place <= finished ? std::to_string(30 + pick(20)) + "." + std::to_string(pick(100)) : "NULL";
            // About one race in twenty gets a bad first runner: a place of 0, a place one past the
            // roster size, or a negative time.
            if (damaged && slot == 0) {
                if (pick(2) == 0)
                    placeText = pick(2) == 0 ? "0" : std::to_string(roster.size() + 1);
                else
                    timeText = "-1.5";
            }
            // An earlier rename moved some careers away from the names raced under.
            const std::string& name = roster[slot];
            // About one runner in six is given one of the first three names of the pool as its
            // career. Two runners of one race can so share a career, which then has two results
            // from that race.
            const std::string career = pick(6) == 0 ? pool[static_cast<std::size_t>(pick(3))] : name;
            raw.run("INSERT INTO race_history_marbles VALUES (?1, ?2, ?3, '#123456', ?4, ?5, ?6)",
                    {std::to_string(id), std::to_string(slot), name, placeText, timeText, career});
        }
        return id;
    };
    // The shuffled pool is cut to 2 to 6 names, so no name comes twice in a roster.
    auto randomRoster = [&] {
        std::vector<std::string> names = pool;
        std::shuffle(names.begin(), names.end(), random);
        names.resize(2 + static_cast<std::size_t>(pick(5)));
        return names;
    };
    for (int i = 0; i < 150; ++i) {
        if (pick(12) == 0) {
            // A Grand Prix of three races.
            const std::vector<std::string> roster = randomRoster();
            // The three courses start out the same, and half the time the last is drawn again.
            // This gives both Grands Prix that count on a course of their own and mixed ones that
            // count over every course alone.
            std::vector<std::string> gpCourses(3, courses[static_cast<std::size_t>(pick(3))]);
            if (pick(2) == 0) gpCourses[2] = courses[static_cast<std::size_t>(pick(3))];
            const char* states[] = {"finished", "finished", "running", "abandoned"};
            const std::string state = states[pick(4)];
            // A finished Grand Prix has its three races; a running or abandoned one has 0, 1 or 2,
            // and must not give anyone a win.
            const int run = state == "finished" ? 3 : pick(3);
            std::string rosterJson = "[";
            for (const std::string& n : roster)
                rosterJson += (rosterJson.size() > 1 ? "," : "") + std::string("{\"name\":\"") + n +
                              "\",\"colour\":\"#123456\"}";
            rosterJson += "]";
            const std::string coursesJson =
                "[\"" + gpCourses[0] + "\",\"" + gpCourses[1] + "\",\"" + gpCourses[2] + "\"]";
            // The loop index is used once, so the ids can't collide, though they have gaps where
            // single races were written.
            const std::string gpId = std::to_string(i + 1);
            raw.run("INSERT INTO grand_prix VALUES (?1, 1, 'x', ?2, ?3, NULL, ?4)",
                    {gpId, coursesJson, rosterJson, state});
            for (int r = 0; r < run; ++r) {
                // The race goes in first because the row linking it to the Grand Prix needs its
                // id.
                const std::int64_t raceId = writeRace(roster, gpCourses[static_cast<std::size_t>(r)], false);
                raw.run("INSERT INTO grand_prix_races VALUES (?1, ?2, ?3)",
                        {gpId, std::to_string(r), std::to_string(raceId)});
            }
            continue;
        }
        writeRace(randomRoster(), courses[static_cast<std::size_t>(pick(3))], pick(10) == 0);
    }
    ASSERT_EQ(raw.exec("COMMIT"), SQLITE_OK);
}

TEST_F(HistoryCareersTest, TheTotalsAreWhatTheWholeHistoryCountsOnRandomHistories) {
    const std::vector<std::string> pool{"Ruby", "Jade", "Opal", "Onyx", "Pearl", "Amber", "Topaz", "Beryl"};
    const std::vector<std::string> courses{"marble-run", "canyon", "foundry"};
    // Garnet, Coral and Nobody are not in the pool, so they are not raced under in the written
    // file. The renames below can still move careers onto them and away again.
    std::vector<std::string> names = pool;
    names.insert(names.end(), {"Garnet", "Coral", "Nobody"});
    engine::log::setStderrEnabled(false);  // the damaged rows' lines are expected
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string file = temp.file("random" + std::to_string(seed) + ".sqlite3");
        std::mt19937 random(seed);
        // Shares the generator with the writing of the file, so the seed in the trace settles the
        // draws for both.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        writeRandomVersionFour(file, random, pool, courses);
        std::string problem;
        {
            // The version 4 file is checked before the migration too. The block closes this reader
            // before the store below opens the file for writing.
            auto older = HistoryStore::open(file, HistoryStore::Mode::read, problem);
            ASSERT_TRUE(older) << problem;
            expectSameAsWholeHistory(*older, names);
        }
        auto store = HistoryStore::open(file, HistoryStore::Mode::write, problem);
        ASSERT_TRUE(store && store->writable()) << problem;
        expectSameAsWholeHistory(*store, names);

        // Then the game goes on: races, replays, renames (onto new names and onto careers
        // that exist) and Grands Prix, each checked against the whole history.
        std::optional<GrandPrixEntry> gp;
        for (int step = 0; step < 100; ++step) {
            std::vector<std::string> roster = pool;
            std::shuffle(roster.begin(), roster.end(), random);
            roster.resize(2 + static_cast<std::size_t>(pick(5)));
            // 0 renames a career and 1 starts a Grand Prix if none is running. Other draws record
            // a race, and with a Grand Prix running 6 to 9 make it that Grand Prix's next race, so
            // single races fall in between its own.
            const int what = pick(10);
            if (what == 0) {
                // Both names come from the same list, so a rename may go onto itself, from a
                // career without races, or onto one that has some.
                const std::string from =
                    names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
                const std::string to = names[static_cast<std::size_t>(pick(static_cast<int>(names.size())))];
                ASSERT_TRUE(store->renameCareer(from, to));
            } else if (what == 1 && !gp) {
                gp.emplace();
                gp->seed = static_cast<std::uint64_t>(step);
                gp->date = "2026-12-24T10:00:00Z";
                gp->courses.assign(3, courses[static_cast<std::size_t>(pick(3))]);
                if (pick(2) == 0) gp->courses[1] = courses[static_cast<std::size_t>(pick(3))];
                for (const std::string& n : roster) gp->roster.push_back({n, "#123456", n, {}, {}});
                ASSERT_TRUE(store->startGrandPrix(*gp));
            } else {
                RaceEntry race;
                race.seed = static_cast<std::uint64_t>(step);
                race.date = "2026-12-24T10:00:00Z";
                race.course = courses[static_cast<std::size_t>(pick(3))];
                race.replay = pick(8) == 0;
                // A race of the Grand Prix takes over its roster and the course at racesRun(), and
                // is not a replay. The roster and course drawn above are then dropped.
                const bool inGrandPrix = gp && what >= 6;
                if (inGrandPrix) {
                    roster.clear();
                    for (const RaceRunner& r : gp->roster) roster.push_back(r.name);
                    race.course = gp->courses[static_cast<std::size_t>(gp->racesRun())];
                    race.replay = false;
                }
                std::vector<int> order(roster.size());
                // Here the shuffled values are the places themselves, from 1 to the roster size,
                // unlike in the written file, where they start from 0.
                for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i) + 1;
                std::shuffle(order.begin(), order.end(), random);
                const int finished = 1 + pick(static_cast<int>(roster.size()));
                for (std::size_t slot = 0; slot < roster.size(); ++slot) {
                    // The career is left empty, as for a race just run; the checks expect the race
                    // to count for the career of the runner's name.
                    RaceRunner r{roster[slot], "#123456", "", std::nullopt, std::nullopt};
                    if (order[slot] <= finished) {
                        r.place = order[slot];
                        r.time = 30.0 + pick(2000) / 100.0;
                    }
                    race.runners.push_back(r);
                }
                if (inGrandPrix) {
                    // The call brings `gp` up to date as well as the file. After the last race its
                    // state is finished, and the reset lets a later step start another.
                    ASSERT_TRUE(store->recordGrandPrixRace(*gp, race));
                    if (gp->state == GrandPrixEntry::State::finished) gp.reset();
                } else {
                    ASSERT_TRUE(store->record(race));
                }
            }
            // Checked after steps 24, 49, 74 and 99, each time against a full recount of the
            // history so far.
            if (step % 25 == 24) expectSameAsWholeHistory(*store, names);
        }
        expectSameAsWholeHistory(*store, names);
        // The writing store is closed before the same file is opened for reading.
        store.reset();

        // Read-only, the races of the run are held in memory and counted after the stored ones.
        auto reader = HistoryStore::open(file, HistoryStore::Mode::read, problem);
        ASSERT_TRUE(reader) << problem;
        for (std::uint64_t seed2 = 0; seed2 < 3; ++seed2) {
            RaceEntry race;
            race.seed = seed2;
            race.course = courses[seed2];
            race.runners = {{"Ruby", "#1", "", 2, 40.0},
                            {"Coral", "#2", "", 1, 30.0 + static_cast<double>(seed2)}};
            // record() answers false because nothing is written to the file, yet the race must
            // still show in what this reader counts.
            EXPECT_FALSE(reader->record(race));
        }
        // Ruby and Coral ran against each other in the three held races, so after this rename
        // Ruby's career has two results from each of them. The rename, too, must reach both the
        // held races and the careers counted from the file.
        reader->renameCareer("Coral", "Ruby");
        expectSameAsWholeHistory(*reader, names);
    }
    // The setting outlives the test, so it is turned on again for the tests that follow.
    engine::log::setStderrEnabled(true);
}

TEST_F(HistoryCareersTest, RacesHeldForTheRunComeLastInTheRecentPlacesInTheOrderTheyRan) {
    {
        // Jade comes second in the one stored race. The block closes the store before the file is
        // opened for reading.
        auto store = open(HistoryStore::Mode::write);
        RaceEntry stored;
        stored.course = "marble-run";
        stored.runners = {{"Ruby", "#FF0000", "", 1, 10.0}, {"Jade", "#00FF00", "", 2, 11.0}};
        ASSERT_TRUE(store->record(stored));
    }
    auto reader = open(HistoryStore::Mode::read);
    engine::log::LogCapture capture;  // each race held is one line
    RaceEntry first;
    first.course = "marble-run";
    first.runners = {{"Ruby", "#FF0000", "", 2, 10.0}, {"Jade", "#00FF00", "", 1, 9.0}};
    RaceEntry second = first;
    // Jade wins the first held race and is third in this one. Three different places make a wrong
    // order show in the comparison.
    second.runners = {
        {"Ruby", "#FF0000", "", 2, 10.0}, {"Jade", "#00FF00", "", 3, 12.0}, {"Opal", "#FFFFFF", "", 1, 8.0}};
    EXPECT_FALSE(reader->record(first));
    EXPECT_FALSE(reader->record(second));
    // The stored race gives 2, then the held ones 1 and 3. The same order is asked of the races
    // themselves, of the career over every course and of the career on one course.
    const std::vector<std::optional<int>> expected{2, 1, 3};
    EXPECT_EQ(CareerOf(reader->races(), "Jade").recentPlaces, expected);
    EXPECT_EQ(reader->career("Jade").recentPlaces, expected);
    EXPECT_EQ(reader->career("Jade", "marble-run").recentPlaces, expected);
}

// Ruby and Jade meet in the first race, so the rename must add two rows for canyon together, while
// on marble-run Ruby's row has none of Jade's to join.
TEST_F(HistoryCareersTest, ARenameMergesTheTotalsOntoAnExistingCareerInOneStep) {
    auto store = open(HistoryStore::Mode::write);
    RaceEntry a;
    a.course = "canyon";
    a.runners = {{"Ruby", "#FF0000", "", 1, 50.0}, {"Jade", "#00FF00", "", 2, 51.0}};
    RaceEntry b = a;
    b.course = "marble-run";
    b.runners = {{"Opal", "#FFFFFF", "", 1, 40.0}, {"Ruby", "#FF0000", "", 2, 41.0}};
    ASSERT_TRUE(store->record(a));
    ASSERT_TRUE(store->record(b));
    ASSERT_TRUE(store->renameCareer("Ruby", "Jade"));
    RawHistory raw(path);
    // The old career's rows must be gone, or its races would count twice.
    EXPECT_EQ(raw.number("SELECT count(*) FROM career_totals WHERE career = 'Ruby'"), 0);
    // One race on canyon counts as 2, because both of its runners now belong to Jade.
    EXPECT_EQ(raw.number("SELECT races FROM career_totals WHERE career = 'Jade' AND course = 'canyon'"), 2);
    // The places are 1 and 2 from the first race, in roster order, and 2 from the second. The win
    // is the one Ruby had, and the best time, 41.0, is Ruby's from the second race.
    EXPECT_EQ(describe(store->career("Jade")),
              "Jade: 3 races, 1 wins, 3 podiums, best 41.000000, 0 GP wins, recent 1 2 2");
    // A career with nothing left is still answered, with 0 races.
    EXPECT_EQ(store->career("Ruby").races, 0);
}

}  // namespace
}  // namespace game
