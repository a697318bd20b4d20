#pragma once
// The race history: every race with a winner, kept in its own tables of the
// preferences' database file (the preferences table is never read or written here).
//
// The schema carries its version in PRAGMA user_version. Opening for writing creates the
// tables in a new file and migrates an older schema step by step, so a player's history
// survives every later version of the game. The steps run in one transaction that reads
// the version after taking the write lock, so two processes opening one file at once
// never both migrate it. A schema newer than this program knows is read but never
// written.
//
// Recording a race is one transaction: a failure rolls it back, writes one error line
// and returns false; the caller goes on.
//
// Each marble's career is kept as running totals per course (career_totals, and the
// Grands Prix won in career_grand_prix_wins), written in the same transaction as the
// race, the rename or the Grand Prix's last race that changes them: the career panel and
// `stats` read a few rows, not the whole history, which costs about a second at 100,000
// races. The totals count exactly what the whole history counts (replays and damaged
// rows left out, renames merged); a file that has no totals (an older version read
// without migrating, or a newer one) is counted race by race instead.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/history/Career.h"
#include "game/history/GrandPrix.h"
#include "game/history/RaceEntry.h"
#include "game/history/WinnerTimes.h"

struct sqlite3;

namespace game {

class CareerTotals;

class HistoryStore {
public:
    // The schema this program writes. 1: races and their marbles. 2: each marble's
    // career name, so that a rename keeps the career. 3: each race's course and the
    // fingerprint of its file. 4: Grands Prix and their races. 5: the careers' totals.
    // 6: the winners' times per course.
    static constexpr int schemaVersion = 6;
    // The tables, which the preferences store must leave alone in the shared file.
    static const std::vector<std::string>& tableNames();
    // The tables of the careers' totals: all that careers() reads of a file that keeps them.
    static const std::vector<std::string>& careerTableNames();

    enum class Mode {
        write,  // create or migrate; records races
        read,   // reads only: nothing is created, written or migrated
    };

    // Opens the database at `dbPath` (":memory:" for a history of this run only). Null
    // when it cannot be opened, and `problem` says why, starting with the file's name. A
    // missing file opened to read gives an empty history.
    static std::unique_ptr<HistoryStore> open(const std::string& dbPath, Mode mode, std::string& problem);

    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Stores one race in one transaction; sets `race.id`. On failure: one error line
    // ("Cannot record the race of seed S: why"), nothing stored, false. A history that
    // cannot be written (read-only, or a newer version's) keeps the race in memory for
    // this run (with a negative id), so races() still shows it; the line says so. A race
    // that another process's writes keep out (the file stays busy past the wait) is kept
    // so too, and stored before the next race, or when the history closes.
    bool record(RaceEntry& race);

    // The races of this run kept in memory, then the stored races, newest first; at most
    // `limit` of them when given.
    std::vector<RaceEntry> races(std::optional<int> limit = std::nullopt) const;
    // The races of `ids` that can be read, in that order (a Grand Prix's races). A race of
    // this run kept in memory and stored since is found by the id it had in memory too,
    // and is given back with that id.
    std::vector<RaceEntry> racesWithIds(const std::vector<std::int64_t>& ids) const;
    // True when races() would list a race.
    bool hasRaces() const;

    // Every marble's career on `course` (none: on every course), sorted by name in byte
    // order, with its Grands Prix won (on a course: those run wholly on it); without
    // recent places. The same as ComputeCareers and CountGrandPrixWins on races() and
    // grandsPrix().
    std::vector<Career> careers(const std::optional<std::string>& course = std::nullopt) const;
    // One marble's career on `course` (none: on every course) with its last places, as
    // careers() counts it; an empty career of that name when it never raced there.
    Career career(const std::string& name, const std::optional<std::string>& course = std::nullopt) const;
    // The median of the winners' times on `course` and how many there are, as
    // MedianWinnerTime counts them in races(). A file that keeps the winners' times
    // answers from its index (a count and a few rows); any other is counted race by race.
    std::optional<CourseTimes> medianWinnerTime(const std::string& course) const;
    // True when the file keeps the winners' times per course.
    bool keepsWinnerTimes() const {
        return db_ && !empty_ && !tooNew_ && version_ >= firstVersionWithWinnerTimes;
    }

    // The names of the courses the races ran on, in byte order, each once.
    std::vector<std::string> coursesRaced() const;

    // A marble renamed from `oldName` to `newName` takes its career along: its past
    // races count for its new name (their roster keeps the name they raced under). One
    // transaction; a failure is one error line and false.
    bool renameCareer(const std::string& oldName, const std::string& newName);

    // Stores a new Grand Prix (running, no race yet) and sets `gp.id`; any other one still
    // running is abandoned in the same transaction (one Grand Prix runs at a time). A
    // failure is one error line and false.
    bool startGrandPrix(GrandPrixEntry& gp);
    // Stores the next race of `gp` (race number gp.racesRun()) and its place in the Grand
    // Prix in one transaction; the last race finishes the Grand Prix. Updates `gp` and
    // sets `race.id`. Refused (one error line, false) when the stored Grand Prix is not
    // running or already has that race. A race that another process's writes keep out is
    // kept as record() keeps one, with its place in the Grand Prix: `gp` goes on with it
    // (false, one line), and it is stored in its place before the next race or when the
    // history closes, so the Grand Prix can still be continued in a later run.
    bool recordGrandPrixRace(GrandPrixEntry& gp, RaceEntry& race);
    // The stored Grands Prix, newest first, with the races of this run still waiting to be
    // stored in their places (a Grand Prix whose last race waits is finished). A row whose
    // lists cannot be read is left out with one error line.
    std::vector<GrandPrixEntry> grandsPrix() const;
    // The newest Grand Prix still running; none when there is none.
    std::optional<GrandPrixEntry> runningGrandPrix() const;

    // True when the file keeps the careers' totals (else they are counted race by race).
    bool keepsTotals() const { return db_ && !empty_ && !tooNew_ && version_ >= firstVersionWithTotals; }

    // The user_version found in the file when it was opened (0: no history yet).
    int versionFound() const { return versionFound_; }
    bool writable() const { return mode_ == Mode::write && !tooNew_; }
    const std::string& path() const { return path_; }

private:
    static constexpr int firstVersionWithTotals = 5;
    static constexpr int firstVersionWithWinnerTimes = 6;

    HistoryStore(std::string path, sqlite3* db, Mode mode) : path_(std::move(path)), db_(db), mode_(mode) {}
    bool prepareSchema(std::string& problem);
    std::vector<RaceEntry> storedRaces(std::optional<int> limit) const;
    // Hands each stored race that can be read to `each` until it returns false: the
    // newest first (at most `limit`), or those of `ids` in that order. A race with a
    // place or time out of range is left out, with one line for all of them. False when
    // the tables cannot be read.
    bool scanRaces(std::optional<int> limit, const std::vector<std::int64_t>* ids,
                   const std::function<bool(RaceEntry&)>& each) const;
    // The stored Grands Prix, newest first, or only the one of `id`.
    std::vector<GrandPrixEntry> readGrandsPrix(std::optional<std::int64_t> id) const;
    // Counts the whole history into `totals` race by race.
    bool countEveryRace(CareerTotals& totals) const;
    // Reads the stored totals (of one career, or of all) into `totals`.
    bool readTotals(CareerTotals& totals, const std::string* career) const;
    // Fills the totals tables from the history, inside the migration's transaction.
    bool fillTotals(std::string& why);
    // Adds `race`'s runners to the totals, inside the caller's transaction.
    bool countRace(const RaceEntry& race, std::string& why);
    // Adds the win of the stored, finished Grand Prix `id` to the totals, inside the
    // caller's transaction.
    bool countGrandPrixWin(std::int64_t id, std::string& why);
    // Writes `totals` into the tables, adding to what is there.
    bool addTotals(const CareerTotals& totals, std::string& why);
    // Fills the winners' times from the history, inside the migration's transaction.
    bool fillWinnerTimes(std::string& why);
    // Adds the winners' times of the stored race `id`, inside the caller's transaction.
    bool addWinnerTimes(const RaceEntry& race, std::int64_t id, std::string& why);
    // How many winners' times the file keeps on `course`; none when it cannot be read.
    std::optional<std::int64_t> countWinnerTimes(const std::string& course) const;
    // Appends to `times` the stored winners' times on `course` of ranks `first` on (from
    // 0, in time order), at most `count` of them; false when they cannot be read.
    bool readWinnerTimes(const std::string& course, std::int64_t first, std::int64_t count,
                         std::vector<double>& times) const;
    // Moves the stored totals of `oldName` onto `newName`, inside the caller's transaction.
    bool mergeTotals(const std::string& oldName, const std::string& newName, std::string& why);
    // The last places of `name` on `course` in the stored races, oldest first.
    std::vector<std::optional<int>> storedRecentPlaces(const std::string& name,
                                                       const std::optional<std::string>& course) const;
    // Writes `line` as an error unless this history has written it already: a damaged row
    // is met by every read that passes it, and one line says all there is to say.
    void reportOnce(const std::string& line) const;
    // Reads and checks the version found in the file (inside the write lock when writing).
    bool checkVersion(std::string& problem);
    // Runs the steps from versionFound_ to schemaVersion inside the caller's transaction.
    bool migrate(std::string& problem);
    bool exec(const char* sql, std::string* problem = nullptr);
    // Writes a race's rows inside the caller's transaction; its id, or none and `why`.
    std::optional<std::int64_t> insertRace(const RaceEntry& race, std::string& why);
    static void stored(RaceEntry& race, std::int64_t id);
    // A race the file cannot take goes into unsaved_ (and gets its id there): true then.
    bool keepUnsaved(RaceEntry& race);
    // Puts a race into unsaved_ with the next negative id.
    void keepForLater(RaceEntry& race);
    // One race in one transaction: SQLITE_OK and `race.id` set, or the failing code
    // (and `why`) with nothing stored.
    int writeRace(RaceEntry& race, std::string& why);
    // Where a race of a Grand Prix goes.
    struct GrandPrixPlace {
        std::int64_t grandPrixId = 0;
        std::uint64_t grandPrixSeed = 0;
        int index = 0;  // the race's number in the Grand Prix, from 0
        int raceCount = 0;
    };
    // A race of a Grand Prix waiting in unsaved_ (by its id there) for its place.
    struct WaitingGrandPrixRace {
        std::int64_t raceId = 0;
        GrandPrixPlace place;
    };
    // What writeGrandPrixRace gives for a Grand Prix that refuses the race.
    static constexpr int kRefusedByGrandPrix = -1;
    // One race of a Grand Prix and its place in one transaction, as writeRace; the last
    // race finishes the Grand Prix. kRefusedByGrandPrix (and `why`) when the stored Grand
    // Prix does not take it: not running (`waited`: nor abandoned since, by a Grand Prix
    // started while this race waited), or that race is stored already.
    int writeGrandPrixRace(const GrandPrixPlace& place, RaceEntry& race, bool waited, std::string& why);
    // The waiting race of unsaved_ id `raceId`'s place in its Grand Prix, if it has one.
    const WaitingGrandPrixRace* waitingPlaceOf(std::int64_t raceId) const;
    // Adds the races of this run still waiting to `gp` (read from the file).
    void addWaitingRaces(GrandPrixEntry& gp) const;
    // Adds to `totals` the wins of the Grands Prix whose last race still waits (of the
    // career `name` only, when given).
    void addWaitingGrandPrixWins(CareerTotals& totals, const std::string* name) const;
    // Stores the races of unsaved_ oldest first, while the file takes them.
    void writeWaiting();
    // Why nothing may be written; empty when writing is allowed.
    std::string refusal() const;
    std::optional<int> readVersion() const;
    bool hasTables() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    Mode mode_;
    int versionFound_ = 0;
    int version_ = 0;  // the schema's version now, after any migration
    bool tooNew_ = false;
    bool empty_ = false;  // opened to read a file without a history
    // Races of this run that the file could not take, oldest first: on a history that can
    // be written, the races another process's writes kept out, still to be stored.
    std::vector<RaceEntry> unsaved_;
    mutable std::set<std::string> reported_;  // the damage lines written (reportOnce)
    // The races of unsaved_ that belong to a Grand Prix, oldest first.
    std::vector<WaitingGrandPrixRace> waitingGrandPrix_;
    // The ids races of unsaved_ had, and the ids they were stored under since.
    std::map<std::int64_t, std::int64_t> storedAs_;
    std::int64_t lastUnsavedId_ = 0;
};

}  // namespace game
