#include "game/history/HistoryStore.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/StoreFile.h"
#include "game/history/CareerTotals.h"
#include "game/history/HistorySql.h"

namespace game {
namespace {

// Long enough to ride out a flush of the preferences through the other connection.
constexpr int kBusyTimeoutMs = 2000;
// The schema's transaction waits longer: another process may be migrating the same file,
// which takes seconds for a long history (the careers' totals are counted from every
// race) and more when the disk is slow to sync; giving up would leave this run's races
// in memory only.
constexpr int kSchemaBusyTimeoutMs = 60000;
// How many times the races kept out by another program's writes are tried once more
// when the history closes (each try waits kBusyTimeoutMs at most).
constexpr int kQuitTries = 5;

// The course of a race stored without one, as the migration gives the older races.
constexpr const char* kStoredDefaultCourse = "marble-run";

// Schema steps: step i takes the schema from version i to version i + 1. A new file runs
// them all, an older one the ones it lacks, all in the one transaction that read the
// version.
constexpr const char* kSteps[] = {
    // 0 -> 1: the races and their marbles in roster order.
    "CREATE TABLE race_history ("
    " id INTEGER PRIMARY KEY,"
    " seed INTEGER NOT NULL,"
    " played_at TEXT NOT NULL,"
    " favourite TEXT,"
    " replay INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE race_history_marbles ("
    " race_id INTEGER NOT NULL REFERENCES race_history(id),"
    " slot INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " colour TEXT NOT NULL,"
    " place INTEGER,"
    " time REAL,"
    " PRIMARY KEY (race_id, slot)) WITHOUT ROWID;",
    // 1 -> 2: the career a marble counts for, its name until a rename moves it.
    "ALTER TABLE race_history_marbles ADD COLUMN career TEXT NOT NULL DEFAULT '';"
    "UPDATE race_history_marbles SET career = name;"
    "CREATE INDEX race_history_marbles_career ON race_history_marbles (career);",
    // 2 -> 3: the course of each race. Every race before it ran on the one course there
    // was, whose file then is not known.
    "ALTER TABLE race_history ADD COLUMN course TEXT NOT NULL DEFAULT 'marble-run';"
    "ALTER TABLE race_history ADD COLUMN course_hash TEXT;",
    // 3 -> 4: Grands Prix, and their races as rows of the history.
    "CREATE TABLE grand_prix ("
    " id INTEGER PRIMARY KEY,"
    " seed INTEGER NOT NULL,"
    " started_at TEXT NOT NULL,"
    " courses TEXT NOT NULL,"
    " roster TEXT NOT NULL,"
    " favourite TEXT,"
    " state TEXT NOT NULL DEFAULT 'running');"
    "CREATE TABLE grand_prix_races ("
    " grand_prix_id INTEGER NOT NULL REFERENCES grand_prix(id),"
    " race_index INTEGER NOT NULL,"
    " race_id INTEGER NOT NULL UNIQUE REFERENCES race_history(id),"
    " PRIMARY KEY (grand_prix_id, race_index)) WITHOUT ROWID;",
    // 4 -> 5: each career's totals per course, and its Grands Prix won; the migration
    // fills them from the races. The courses' index finds the courses raced.
    "CREATE TABLE career_totals ("
    " career TEXT NOT NULL,"
    " course TEXT NOT NULL,"
    " races INTEGER NOT NULL DEFAULT 0,"
    " wins INTEGER NOT NULL DEFAULT 0,"
    " podiums INTEGER NOT NULL DEFAULT 0,"
    " best_time REAL,"
    " grand_prix_wins INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (career, course)) WITHOUT ROWID;"
    "CREATE TABLE career_grand_prix_wins ("
    " career TEXT PRIMARY KEY,"
    " wins INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX race_history_course ON race_history (course);",
    // 5 -> 6: the winners' times per course, in time order, for the median the course
    // picker shows; the migration fills it from the races.
    "CREATE TABLE course_winner_times ("
    " race_id INTEGER NOT NULL REFERENCES race_history(id),"
    " course TEXT NOT NULL,"
    " time REAL NOT NULL);"
    "CREATE INDEX course_winner_times_by_time ON course_winner_times (course, time);",
};
static_assert(std::size(kSteps) == HistoryStore::schemaVersion);

sqlite3* openConnection(const std::string& name, int flags, std::string& problem) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        problem = name + ": cannot open the race history (" +
                  (db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(code))) + ")";
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

}  // namespace

using historysql::columnText;
using historysql::optionalInt;
using historysql::optionalReal;
using historysql::Statement;

const std::vector<std::string>& HistoryStore::tableNames() {
    static const std::vector<std::string> names{
        "race_history",  "race_history_marbles",   "grand_prix",         "grand_prix_races",
        "career_totals", "career_grand_prix_wins", "course_winner_times"};
    return names;
}

const std::vector<std::string>& HistoryStore::careerTableNames() {
    static const std::vector<std::string> names{"career_totals", "career_grand_prix_wins"};
    return names;
}

std::unique_ptr<HistoryStore> HistoryStore::open(const std::string& dbPath, Mode mode, std::string& problem) {
    const bool memory = dbPath == ":memory:";
    std::error_code ec;
    if (mode == Mode::read && !memory && !std::filesystem::exists(dbPath, ec)) {
        std::unique_ptr<HistoryStore> store(new HistoryStore(dbPath, nullptr, mode));
        store->empty_ = true;
        return store;
    }
    const int flags = mode == Mode::write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    sqlite3* db = openConnection(dbPath, flags, problem);
    if (!db) return nullptr;
    std::unique_ptr<HistoryStore> store(new HistoryStore(dbPath, db, mode));
    if (store->prepareSchema(problem)) return store;
    // A file whose -shm can neither be opened for writing nor made (a read-only folder,
    // a full disk) is read as immutable, as the preferences beside it are: nothing can
    // write to it while it is read.
    const int primary = sqlite3_extended_errcode(store->db_) & 0xFF;
    const bool shmOutOfReach = primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
                               primary == SQLITE_IOERR || primary == SQLITE_FULL;
    if (mode != Mode::read || memory || !shmOutOfReach) return nullptr;
    std::string why;
    db = openConnection(engine::storefile::immutableUri(dbPath), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why);
    if (!db) return nullptr;
    store.reset(new HistoryStore(dbPath, db, mode));
    problem.clear();
    if (!store->prepareSchema(problem)) return nullptr;
    return store;
}

HistoryStore::~HistoryStore() {
    // The game is quitting: the races another program kept out are written now, and
    // only a file still busy after every try loses them.
    for (int tries = 0; db_ && writable() && !unsaved_.empty() && tries < kQuitTries; ++tries) writeWaiting();
    if (db_ && writable() && !unsaved_.empty())
        engine::log::error(
            "The race history in " + path_ + " is still busy: " + std::to_string(unsaved_.size()) +
            (unsaved_.size() == 1 ? " race of this run is" : " races of this run are") + " not stored");
    if (db_) sqlite3_close_v2(db_);
}

bool HistoryStore::exec(const char* sql, std::string* problem) {
    char* message = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK && problem) *problem = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    return code == SQLITE_OK;
}

std::optional<int> HistoryStore::readVersion() const {
    Statement s(db_, "PRAGMA user_version");
    if (!s.ok() || s.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(s.get(), 0);
}

bool HistoryStore::hasTables() const {
    Statement s(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'race_history'");
    return s.ok() && s.step() == SQLITE_ROW && sqlite3_column_int(s.get(), 0) == 1;
}

bool HistoryStore::checkVersion(std::string& problem) {
    const std::optional<int> found = readVersion();
    if (!found) {
        problem = path_ + ": cannot read the race history's version (" + sqlite3_errmsg(db_) + ")";
        return false;
    }
    versionFound_ = *found;
    if (versionFound_ < 0) {
        problem = path_ + ": user_version " + std::to_string(versionFound_) +
                  ", which no version of the game writes: not a race history";
        return false;
    }
    // A version without the tables (another program's use of the number) is no history.
    if (versionFound_ > 0 && !hasTables()) {
        problem = path_ + ": user_version " + std::to_string(versionFound_) + " but no race history tables";
        return false;
    }
    if (versionFound_ == 0 && hasTables()) {
        problem = path_ + ": race history tables without a version";
        return false;
    }
    version_ = versionFound_;
    tooNew_ = versionFound_ > schemaVersion;
    return true;
}

bool HistoryStore::prepareSchema(std::string& problem) {
    if (mode_ == Mode::read) {
        if (!checkVersion(problem)) return false;
        empty_ = versionFound_ == 0;
        return true;
    }
    std::string why;
    // Until the write lock is held, every step may meet another process's migration.
    sqlite3_busy_timeout(db_, kSchemaBusyTimeoutMs);
    if (!exec("PRAGMA synchronous=FULL", &why)) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        problem = path_ + ": cannot open the race history (" + why + ")";
        return false;
    }
    // The version is read only once the write lock is held, and the steps run under the
    // same lock: another game or tool opening the file at the same moment either sees
    // the finished schema or waits for it, and never starts a migration that is done.
    const bool began = exec("BEGIN IMMEDIATE", &why);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!began) {
        problem = path_ + ": cannot open the race history (" + why + ")";
        return false;
    }
    const bool ok = checkVersion(problem) && (tooNew_ || migrate(problem));
    if (!ok || version_ == versionFound_) {
        exec("ROLLBACK");
    } else if (!exec("COMMIT", &why)) {
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        problem = path_ + ": cannot bring the race history from version " + std::to_string(versionFound_) +
                  " to " + std::to_string(version_) + " (" + why + ")";
        return false;
    }
    if (!ok) return false;
    if (tooNew_) {
        engine::log::error("The race history in " + path_ + " has version " + std::to_string(versionFound_) +
                           ", newer than this game's " + std::to_string(schemaVersion) +
                           "; it is shown but no race is added to it");
    } else if (version_ != versionFound_) {
        engine::log::info("Race history in " + path_ + " is now at version " + std::to_string(version_));
    }
    return true;
}

bool HistoryStore::migrate(std::string& problem) {
    for (int version = versionFound_; version < schemaVersion; ++version) {
        std::string why;
        const std::string setVersion = "PRAGMA user_version = " + std::to_string(version + 1);
        if (!exec(kSteps[version], &why) || (version + 1 == firstVersionWithTotals && !fillTotals(why)) ||
            (version + 1 == firstVersionWithWinnerTimes && !fillWinnerTimes(why)) ||
            !exec(setVersion.c_str(), &why)) {
            problem = path_ + ": cannot bring the race history from version " + std::to_string(version) +
                      " to " + std::to_string(version + 1) + " (" + why + ")";
            version_ = versionFound_;
            return false;
        }
        version_ = version + 1;
    }
    return true;
}

std::optional<std::int64_t> HistoryStore::insertRace(const RaceEntry& race, std::string& why) {
    Statement insertRace(db_,
                         "INSERT INTO race_history (seed, played_at, favourite, replay, course, course_hash)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    if (!insertRace.ok()) return why = sqlite3_errmsg(db_), std::nullopt;
    // Seeds use all 64 bits; SQLite's integers are signed, so the bits are stored as they are.
    insertRace.integer(1, std::bit_cast<std::int64_t>(race.seed));
    insertRace.text(2, race.date);
    insertRace.text(3, race.favourite);
    insertRace.integer(4, race.replay ? 1 : 0);
    insertRace.text(5, race.course.empty() ? std::string(kStoredDefaultCourse) : race.course);
    insertRace.text(6, race.courseHash);
    if (insertRace.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), std::nullopt;
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    Statement insertMarble(
        db_,
        "INSERT INTO race_history_marbles (race_id, slot, name, colour, place, time, career)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!insertMarble.ok()) return why = sqlite3_errmsg(db_), std::nullopt;
    for (std::size_t slot = 0; slot < race.runners.size(); ++slot) {
        const RaceRunner& r = race.runners[slot];
        sqlite3_reset(insertMarble.get());
        insertMarble.integer(1, id);
        insertMarble.integer(2, static_cast<std::int64_t>(slot));
        insertMarble.text(3, r.name);
        insertMarble.text(4, r.colour);
        insertMarble.integer(5, r.place);
        insertMarble.real(6, r.time);
        insertMarble.text(7, r.career.empty() ? r.name : r.career);
        if (insertMarble.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), std::nullopt;
    }
    // The totals count the race as it reads back.
    RaceEntry counted = race;
    if (counted.course.empty()) counted.course = kStoredDefaultCourse;
    for (RaceRunner& r : counted.runners)
        if (r.career.empty()) r.career = r.name;
    if (!countRace(counted, why) || !addWinnerTimes(counted, id, why)) return std::nullopt;
    return id;
}

void HistoryStore::stored(RaceEntry& race, std::int64_t id) {
    race.id = id;
    for (RaceRunner& r : race.runners)
        if (r.career.empty()) r.career = r.name;
}

std::string HistoryStore::refusal() const {
    if (db_ && writable()) return {};
    return "the race history in " + path_ +
           (tooNew_ ? " belongs to a newer version of the game" : " is read-only");
}

bool HistoryStore::keepUnsaved(RaceEntry& race) {
    if (db_ && writable()) return false;
    // The player still sees the races of this run in the history and the careers.
    keepForLater(race);
    return true;
}

void HistoryStore::keepForLater(RaceEntry& race) {
    for (RaceRunner& r : race.runners)
        if (r.career.empty()) r.career = r.name;
    race.id = --lastUnsavedId_;
    unsaved_.push_back(race);
}

int HistoryStore::writeRace(RaceEntry& race, std::string& why) {
    auto failed = [&] {
        const int code = sqlite3_errcode(db_);
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    if (!exec("BEGIN IMMEDIATE", &why)) return failed();
    const std::optional<std::int64_t> id = insertRace(race, why);
    if (!id) return failed();
    if (!exec("COMMIT", &why)) return failed();
    stored(race, *id);
    return SQLITE_OK;
}

void HistoryStore::writeWaiting() {
    while (!unsaved_.empty()) {
        std::string why;
        RaceEntry race = unsaved_.front();
        const std::int64_t heldId = race.id;
        const WaitingGrandPrixRace* waiting = waitingPlaceOf(heldId);
        int code = waiting ? writeGrandPrixRace(waiting->place, race, true, why) : writeRace(race, why);
        if (code == kRefusedByGrandPrix) {
            // The race ran all the same: it is kept as a race of its own.
            engine::log::error("Race " + std::to_string(waiting->place.index + 1) +
                               " of the Grand Prix of seed " + std::to_string(waiting->place.grandPrixSeed) +
                               " cannot go into it (" + why + "); it is stored as a race of its own");
            code = writeRace(race, why);
        }
        if (code != SQLITE_OK) return;
        storedAs_[heldId] = race.id;
        unsaved_.erase(unsaved_.begin());
        std::erase_if(waitingGrandPrix_, [&](const WaitingGrandPrixRace& w) { return w.raceId == heldId; });
        engine::log::info("The race of seed " + std::to_string(race.seed) + " is stored now");
    }
}

bool HistoryStore::record(RaceEntry& race) {
    auto fail = [&](const std::string& why) {
        engine::log::error("Cannot record the race of seed " + std::to_string(race.seed) + ": " + why);
        return false;
    };
    if (keepUnsaved(race)) return fail(refusal() + "; the race is kept for this run only");
    // Races that another program's writes kept out go in first, in the order they ran.
    writeWaiting();
    std::string why;
    const int code = unsaved_.empty() ? writeRace(race, why) : SQLITE_BUSY;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        // Another program (the prefs command, a tool) holds the file: the race waits in
        // memory, shown for the run, and goes in with the next race or when the game quits.
        keepForLater(race);
        engine::log::error("Cannot record the race of seed " + std::to_string(race.seed) +
                           " yet: another program is writing the race history; it is kept and stored later");
        return false;
    }
    if (code != SQLITE_OK) return fail(why);
    return true;
}

std::vector<RaceEntry> HistoryStore::races(std::optional<int> limit) const {
    std::vector<RaceEntry> out;
    for (auto it = unsaved_.rbegin(); it != unsaved_.rend() && (!limit || std::ssize(out) < *limit); ++it)
        out.push_back(*it);
    if (limit) limit = *limit - static_cast<int>(out.size());
    std::vector<RaceEntry> stored = storedRaces(limit);
    out.insert(out.end(), std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    return out;
}

std::vector<RaceEntry> HistoryStore::storedRaces(std::optional<int> limit) const {
    std::vector<RaceEntry> out;
    scanRaces(limit, nullptr, [&](RaceEntry& race) {
        out.push_back(std::move(race));
        return true;
    });
    return out;
}

std::vector<RaceEntry> HistoryStore::racesWithIds(const std::vector<std::int64_t>& ids) const {
    // A race held in memory and stored since is read under the id it was stored with.
    auto storedId = [&](std::int64_t id) {
        const auto it = storedAs_.find(id);
        return it == storedAs_.end() ? id : it->second;
    };
    std::vector<std::int64_t> stored;
    for (std::int64_t id : ids)
        if (storedId(id) > 0) stored.push_back(storedId(id));
    std::vector<RaceEntry> found;
    scanRaces(std::nullopt, &stored, [&](RaceEntry& race) {
        found.push_back(std::move(race));
        return true;
    });
    std::vector<RaceEntry> out;
    for (std::int64_t id : ids) {
        const std::int64_t at = storedId(id);
        const std::vector<RaceEntry>& from = at > 0 ? found : unsaved_;
        for (const RaceEntry& race : from)
            if (race.id == at) {
                out.push_back(race);
                out.back().id = id;
                break;
            }
    }
    return out;
}

bool HistoryStore::hasRaces() const {
    bool any = !unsaved_.empty();
    if (!any) scanRaces(std::nullopt, nullptr, [&](RaceEntry&) { return !(any = true); });
    return any;
}

bool HistoryStore::scanRaces(std::optional<int> limit, const std::vector<std::int64_t>* ids,
                             const std::function<bool(RaceEntry&)>& each) const {
    if (!db_ || empty_ || (limit && *limit <= 0)) return true;
    // A file of version 2 or older read without migrating ran every race on the first course.
    std::string sql = version_ >= 3 ? "SELECT id, seed, played_at, favourite, replay, course, course_hash"
                                      " FROM race_history"
                                    : "SELECT id, seed, played_at, favourite, replay, 'marble-run', NULL"
                                      " FROM race_history";
    sql += ids ? " WHERE id = ?1" : " ORDER BY id DESC LIMIT ?1";
    Statement races(db_, sql.c_str());
    // A file of version 1 read without migrating has no career column: careers are names.
    Statement marbles(db_, version_ >= 2
                               ? "SELECT name, colour, place, time, career FROM race_history_marbles"
                                 " WHERE race_id = ?1 ORDER BY slot"
                               : "SELECT name, colour, place, time, name FROM race_history_marbles"
                                 " WHERE race_id = ?1 ORDER BY slot");
    if (!races.ok() || !marbles.ok()) {
        engine::log::error("Cannot read the race history in " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    std::size_t skipped = 0;
    std::int64_t firstSkipped = 0;
    std::size_t badSeeds = 0;
    std::int64_t firstBadSeed = 0;
    // Reads the race of the current row and its marbles; false when a row is out of range.
    auto read = [&](RaceEntry& race) {
        race.id = sqlite3_column_int64(races.get(), 0);
        // A seed that is no whole number would be read as another seed: Watch again
        // would run another race under this one's name.
        if (!historysql::holdsInteger(races.get(), 1)) {
            if (badSeeds++ == 0) firstBadSeed = race.id;
            return false;
        }
        race.seed = std::bit_cast<std::uint64_t>(sqlite3_column_int64(races.get(), 1));
        race.date = columnText(races.get(), 2);
        if (sqlite3_column_type(races.get(), 3) != SQLITE_NULL) race.favourite = columnText(races.get(), 3);
        race.replay = sqlite3_column_int(races.get(), 4) != 0;
        race.course = columnText(races.get(), 5);
        if (sqlite3_column_type(races.get(), 6) != SQLITE_NULL) race.courseHash = columnText(races.get(), 6);
        sqlite3_reset(marbles.get());
        marbles.integer(1, race.id);
        std::vector<std::int64_t> places;
        bool sound = true;
        while (marbles.step() == SQLITE_ROW) {
            RaceRunner r;
            r.name = columnText(marbles.get(), 0);
            r.colour = columnText(marbles.get(), 1);
            if (sqlite3_column_type(marbles.get(), 2) != SQLITE_NULL) {
                if (!historysql::holdsInteger(marbles.get(), 2)) sound = false;
                places.push_back(sqlite3_column_int64(marbles.get(), 2));
                r.place = 0;  // set below
            }
            r.time = optionalReal(marbles.get(), 3);
            r.career = columnText(marbles.get(), 4);
            if (r.time && (!historysql::holdsNumber(marbles.get(), 3) || !IsSoundTime(*r.time)))
                sound = false;
            race.runners.push_back(std::move(r));
        }
        // A place outside 1 to the number of marbles (damage, another program's write)
        // would overflow what counts places.
        std::size_t next = 0;
        for (RaceRunner& r : race.runners) {
            if (!r.place) continue;
            const std::int64_t place = places[next++];
            if (!IsSoundPlace(place, race.runners.size()))
                sound = false;
            else
                r.place = static_cast<int>(place);
        }
        if (!sound && skipped++ == 0) firstSkipped = race.id;
        return sound;
    };
    bool ok = true;
    if (ids) {
        for (std::int64_t id : *ids) {
            sqlite3_reset(races.get());
            races.integer(1, id);
            const int code = races.step();
            if (code != SQLITE_ROW) {
                ok = ok && code == SQLITE_DONE;
                continue;
            }
            RaceEntry race;
            if (read(race) && !each(race)) break;
        }
    } else {
        races.integer(1, static_cast<std::int64_t>(limit ? *limit : -1));
        int code = SQLITE_ROW;
        while ((code = races.step()) == SQLITE_ROW) {
            RaceEntry race;
            if (read(race) && !each(race)) break;
        }
        ok = code == SQLITE_ROW || code == SQLITE_DONE;
    }
    if (!ok) engine::log::error("Cannot read the race history in " + path_ + ": " + sqlite3_errmsg(db_));
    if (skipped > 0) {
        reportOnce("The race history in " + path_ + " has " + std::to_string(skipped) +
                   (skipped == 1 ? " race" : " races") +
                   " with a place or time out of range (the first of id " + std::to_string(firstSkipped) +
                   "); " + (skipped == 1 ? "it is" : "they are") + " left out");
    }
    if (badSeeds > 0) {
        reportOnce("The race history in " + path_ + " has " + std::to_string(badSeeds) +
                   (badSeeds == 1 ? " race" : " races") +
                   " whose seed is not a whole number (the first of id " + std::to_string(firstBadSeed) +
                   "); " + (badSeeds == 1 ? "it is" : "they are") + " left out");
    }
    return ok;
}

void HistoryStore::reportOnce(const std::string& line) const {
    if (reported_.insert(line).second) engine::log::error(line);
}

bool HistoryStore::renameCareer(const std::string& oldName, const std::string& newName) {
    auto fail = [&](const std::string& why) {
        if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        engine::log::error("Cannot move the career of " + oldName + " to " + newName + ": " + why);
        return false;
    };
    if (oldName == newName) return true;
    for (RaceEntry& race : unsaved_)
        for (RaceRunner& r : race.runners)
            if (r.career == oldName) r.career = newName;
    if (!db_ || !writable()) return fail("the race history in " + path_ + " is read-only");
    std::string why;
    if (!exec("BEGIN IMMEDIATE", &why)) return fail(why);
    Statement update(db_, "UPDATE race_history_marbles SET career = ?2 WHERE career = ?1");
    if (!update.ok()) return fail(sqlite3_errmsg(db_));
    update.text(1, oldName);
    update.text(2, newName);
    if (update.step() != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    if (!mergeTotals(oldName, newName, why)) return fail(why);
    if (!exec("COMMIT", &why)) return fail(why);
    return true;
}

}  // namespace game
