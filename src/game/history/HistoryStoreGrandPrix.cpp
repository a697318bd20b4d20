// The Grand Prix part of the race history: a row per Grand Prix (its lists as JSON text)
// and a row per race run, pointing at the race's history row.
#include <bit>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/history/Career.h"
#include "game/history/CareerTotals.h"
#include "game/history/HistorySql.h"
#include "game/history/HistoryStore.h"

namespace game {
namespace {

using historysql::columnText;
using historysql::Statement;
using GpJson = nlohmann::json;

// readGrandsPrix returns nothing for a history below this version, so it never queries the two
// tables there.
constexpr int kFirstVersionWithGrandsPrix = 4;

std::string coursesText(const GrandPrixEntry& gp) {
    // An indent of -1 gives compact text on one line. The replace handler puts U+FFFD in place of
    // bytes that are not valid UTF-8; the default handler would throw from here, in the middle of
    // startGrandPrix's transaction.
    return GpJson(gp.courses).dump(-1, ' ', false, GpJson::error_handler_t::replace);
}

std::string rosterText(const GrandPrixEntry& gp) {
    // Started as an explicit array, so that an empty roster is written as [] and not as null. The
    // runner's career is not stored: readLists sets it from the name.
    GpJson list = GpJson::array();
    for (const RaceRunner& r : gp.roster) list.push_back({{"name", r.name}, {"colour", r.colour}});
    return list.dump(-1, ' ', false, GpJson::error_handler_t::replace);
}

std::optional<GrandPrixEntry::State> stateFrom(const std::string& text) {
    // The stored word is matched against StateName, so a new state must be added to this list too,
    // or its rows are left out when read.
    for (auto state :
         {GrandPrixEntry::State::running, GrandPrixEntry::State::finished, GrandPrixEntry::State::abandoned})
        if (text == StateName(state)) return state;
    return std::nullopt;
}

// Reads a row's lists; false with `why` when they are not what the game writes.
bool readLists(GrandPrixEntry& gp, const std::string& courses, const std::string& roster, std::string& why) {
    // With exceptions off, text that does not parse gives a discarded value, which is no array, so
    // broken JSON fails the same checks as a wrong shape.
    const GpJson c = GpJson::parse(courses, nullptr, false);
    const GpJson r = GpJson::parse(roster, nullptr, false);
    if (!c.is_array() || c.size() < 1 || c.size() > static_cast<std::size_t>(kGrandPrixMostRaces))
        return why = "its courses are not a list of 1 to 5 names", false;
    // Names are added as they are checked, so gp can be half filled when this returns false;
    // readGrandsPrix drops such an entry.
    for (const GpJson& name : c) {
        if (!name.is_string()) return why = "a course is not a name", false;
        gp.courses.push_back(name.get<std::string>());
    }
    if (!r.is_array() || r.size() < 2) return why = "its roster is not a list of at least two marbles", false;
    for (const GpJson& m : r) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string() || !m.contains("colour") ||
            !m["colour"].is_string())
            return why = "a marble of its roster has no name or colour", false;
        RaceRunner runner;
        runner.name = m["name"].get<std::string>();
        runner.colour = m["colour"].get<std::string>();
        runner.career = runner.name;
        gp.roster.push_back(std::move(runner));
    }
    return true;
}

}  // namespace

// Abandoning the old Grand Prix and adding the new one share one transaction, so when the insert
// fails the old one is still running. gp gets its id and state after the COMMIT, so on false the
// caller's entry is unchanged.
bool HistoryStore::startGrandPrix(GrandPrixEntry& gp) {
    auto fail = [&](const std::string& why) {
        // Autocommit is off while a transaction is open, so this rolls back just when BEGIN has
        // succeeded. The message was copied into a string before the call, so the ROLLBACK cannot
        // overwrite it.
        if (db_ && !sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        engine::log::error("Cannot start the Grand Prix of seed " + std::to_string(gp.seed) + ": " + why);
        return false;
    };
    if (std::string why = refusal(); !why.empty()) return fail(why);
    // A race of the Grand Prix this one abandons may still wait: it goes in first.
    writeWaiting();
    std::string why;
    // IMMEDIATE takes the write lock at once, so another writer shows up here and not halfway
    // through the changes.
    if (!exec("BEGIN IMMEDIATE", &why)) return fail(why);
    if (!exec("UPDATE grand_prix SET state = 'abandoned' WHERE state = 'running'", &why)) return fail(why);
    Statement insert(db_,
                     "INSERT INTO grand_prix (seed, started_at, courses, roster, favourite, state)"
                     " VALUES (?1, ?2, ?3, ?4, ?5, 'running')");
    if (!insert.ok()) return fail(sqlite3_errmsg(db_));
    // SQLite integers are signed, so the seed's 64 bits are kept as they are: 18446744073709551615
    // is stored as -1, and readGrandsPrix casts it back.
    insert.integer(1, std::bit_cast<std::int64_t>(gp.seed));
    insert.text(2, gp.date);
    insert.text(3, coursesText(gp));
    insert.text(4, rosterText(gp));
    insert.text(5, gp.favourite);
    if (insert.step() != SQLITE_DONE) return fail(sqlite3_errmsg(db_));
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    if (!exec("COMMIT", &why)) return fail(why);
    gp.id = id;
    gp.state = GrandPrixEntry::State::running;
    gp.raceIds.clear();
    return true;
}

// Checks the place, inserts the race and links it in one transaction. It returns SQLITE_OK, an
// SQLite error code or kRefusedByGrandPrix; recordGrandPrixRace uses the code to tell a locked
// database, where the race can wait, from a lasting failure. `waited` marks a race that was held
// back earlier.
int HistoryStore::writeGrandPrixRace(const GrandPrixPlace& place, RaceEntry& race, bool waited,
                                     std::string& why) {
    auto failed = [&] {
        // The code is read before the ROLLBACK, which would replace it with its own result. A
        // failure that left no SQLite error becomes SQLITE_ERROR, so that the caller cannot take
        // it for success.
        const int code = sqlite3_errcode(db_);
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    auto refused = [&](const char* reason) {
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        why = reason;
        return kRefusedByGrandPrix;
    };
    if (!exec("BEGIN IMMEDIATE", &why)) return failed();
    // The stored rows decide, not the caller's copy: a second game or a race recorded
    // twice must not put two races in one place.
    Statement check(db_,
                    "SELECT state, (SELECT count(*) FROM grand_prix_races WHERE grand_prix_id = ?1)"
                    " FROM grand_prix WHERE id = ?1");
    if (!check.ok()) return why = sqlite3_errmsg(db_), failed();
    check.integer(1, place.grandPrixId);
    const int found = check.step();
    if (found != SQLITE_ROW && found != SQLITE_DONE) return why = sqlite3_errmsg(db_), failed();
    if (found != SQLITE_ROW) return refused("no such Grand Prix");
    const std::string state = columnText(check.get(), 0);
    // A Grand Prix started while this race waited abandoned the one it belongs to, which
    // had run it: it still goes in its place.
    if (state != "running" && !(waited && state == "abandoned")) return refused("it is over");
    // The count of stored races must equal the index, which keeps the places free of gaps and
    // repeats: the race with index 2 goes in when exactly two are stored, and is refused at one or
    // at three.
    if (sqlite3_column_int(check.get(), 1) != place.index) return refused("that race is stored already");
    if (place.index >= place.raceCount) return refused("it has no more races");
    const std::optional<std::int64_t> id = insertRace(race, why);
    if (!id) return failed();
    Statement link(db_,
                   "INSERT INTO grand_prix_races (grand_prix_id, race_index, race_id) VALUES (?1, ?2, ?3)");
    if (!link.ok()) return why = sqlite3_errmsg(db_), failed();
    link.integer(1, place.grandPrixId);
    link.integer(2, static_cast<std::int64_t>(place.index));
    link.integer(3, *id);
    if (link.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), failed();
    // Indexes start at 0, so with five races the one with index 4 finishes the Grand Prix. This
    // also turns an abandoned one into a finished one when its last race had waited. The win is
    // counted in the same transaction, so the state and the totals cannot disagree.
    if (place.index + 1 == place.raceCount) {
        Statement finish(db_, "UPDATE grand_prix SET state = 'finished' WHERE id = ?1");
        if (!finish.ok()) return why = sqlite3_errmsg(db_), failed();
        finish.integer(1, place.grandPrixId);
        if (finish.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), failed();
        if (!countGrandPrixWin(place.grandPrixId, why)) return failed();
    }
    if (!exec("COMMIT", &why)) return failed();
    // Runs after the COMMIT, so that a write that was rolled back is not treated as stored.
    stored(race, *id);
    return SQLITE_OK;
}

bool HistoryStore::recordGrandPrixRace(GrandPrixEntry& gp, RaceEntry& race) {
    // Fixed before anything is added to gp.raceIds, so the checks, the waiting entry and goOn all
    // speak of the same place.
    const GrandPrixPlace place{gp.id, gp.seed, gp.racesRun(), gp.raceCount()};
    const std::string which =
        "race " + std::to_string(place.index + 1) + " of the Grand Prix of seed " + std::to_string(gp.seed);
    // Moves the caller's entry on to the next race. It reads race.id, so it is called once the
    // race has been kept or stored.
    auto goOn = [&] {
        gp.raceIds.push_back(race.id);
        if (place.index + 1 >= place.raceCount) gp.state = GrandPrixEntry::State::finished;
    };
    // False means that the race is not in the database, not that the Grand Prix stopped: here and
    // in the busy case below gp has still moved on.
    if (keepUnsaved(race)) {
        // Kept for this run: the Grand Prix goes on in it, though it cannot be continued later.
        goOn();
        engine::log::error("Cannot record " + which + ": " + refusal() +
                           "; the race is kept for this run only");
        return false;
    }
    // Races that another program's writes kept out go in first, in the order they ran.
    writeWaiting();
    std::string why;
    // If races are still unsaved after writeWaiting, this one is not tried and counts as busy.
    // Stored ahead of them, it would break the running order, and its index would not match the
    // count of stored races.
    const int code = unsaved_.empty() ? writeGrandPrixRace(place, race, false, why) : SQLITE_BUSY;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        // As a plain race waits, with its place: the Grand Prix goes on in this run, and
        // the race goes in before the next one or when the game quits.
        keepForLater(race);
        waitingGrandPrix_.push_back({race.id, place});
        goOn();
        engine::log::error("Cannot record " + which +
                           " yet: another program is writing the race history; it is kept and stored later");
        return false;
    }
    // gp is left as it was, so the next race recorded takes this same place.
    if (code != SQLITE_OK) {
        engine::log::error("Cannot record " + which + ": " + why);
        return false;
    }
    goOn();
    return true;
}

// Null means that the race holds no waiting place. The pointer goes into waitingGrandPrix_, so it
// should not be held while that list changes.
const HistoryStore::WaitingGrandPrixRace* HistoryStore::waitingPlaceOf(std::int64_t raceId) const {
    for (const WaitingGrandPrixRace& waiting : waitingGrandPrix_)
        if (waiting.raceId == raceId) return &waiting;
    return nullptr;
}

// Completes an entry read from the database with its races still in memory. A waiting race is
// added when it is exactly the next one: with two stored, waiting indexes 2 and 3 both go in, one
// after the other, while 3 alone is passed over.
void HistoryStore::addWaitingRaces(GrandPrixEntry& gp) const {
    for (const WaitingGrandPrixRace& waiting : waitingGrandPrix_) {
        if (waiting.place.grandPrixId != gp.id || waiting.place.index != gp.racesRun()) continue;
        gp.raceIds.push_back(waiting.raceId);
        if (waiting.place.index + 1 == waiting.place.raceCount) gp.state = GrandPrixEntry::State::finished;
    }
}

// Wins are counted in the database when the last race is stored, so a Grand Prix whose last race
// still waits is missing there and is added here. A null name adds every winner, otherwise just
// that one's wins.
void HistoryStore::addWaitingGrandPrixWins(CareerTotals& totals, const std::string* name) const {
    for (const WaitingGrandPrixRace& waiting : waitingGrandPrix_) {
        // One entry per Grand Prix is its last race, so passing over the others keeps a win from
        // being counted once for each waiting race.
        if (waiting.place.index + 1 != waiting.place.raceCount) continue;
        for (GrandPrixEntry& gp : readGrandsPrix(waiting.place.grandPrixId)) {
            addWaitingRaces(gp);
            if (gp.state != GrandPrixEntry::State::finished) continue;
            const auto winner = GrandPrixWinnerCareer(gp, racesWithIds(gp.raceIds));
            if (winner && (!name || *winner == *name)) totals.AddGrandPrixWin(*winner, gp.courses);
        }
    }
}

std::vector<GrandPrixEntry> HistoryStore::grandsPrix() const {
    std::vector<GrandPrixEntry> all = readGrandsPrix(std::nullopt);
    if (!waitingGrandPrix_.empty())
        for (GrandPrixEntry& gp : all) addWaitingRaces(gp);
    return all;
}

// Without an id it reads every Grand Prix, newest first, an order that runningGrandPrix relies on.
// Waiting races are not included; callers add them. A row that cannot be understood is logged and
// left out, and the rest are still read.
std::vector<GrandPrixEntry> HistoryStore::readGrandsPrix(std::optional<std::int64_t> id) const {
    std::vector<GrandPrixEntry> out;
    if (!db_ || empty_ || version_ < kFirstVersionWithGrandsPrix) return out;
    Statement rows(db_, id ? "SELECT id, seed, started_at, courses, roster, favourite, state FROM grand_prix"
                             " WHERE id = ?1"
                           : "SELECT id, seed, started_at, courses, roster, favourite, state FROM grand_prix"
                             " ORDER BY id DESC");
    Statement races(db_, "SELECT race_id FROM grand_prix_races WHERE grand_prix_id = ?1 ORDER BY race_index");
    if (!rows.ok() || !races.ok()) {
        engine::log::error("Cannot read the Grands Prix in " + path_ + ": " + sqlite3_errmsg(db_));
        return out;
    }
    if (id) rows.integer(1, *id);
    while (rows.step() == SQLITE_ROW) {
        GrandPrixEntry gp;
        gp.id = sqlite3_column_int64(rows.get(), 0);
        gp.seed = std::bit_cast<std::uint64_t>(sqlite3_column_int64(rows.get(), 1));
        gp.date = columnText(rows.get(), 2);
        // NULL leaves the favourite unset, which columnText's plain string could not tell from an
        // empty one.
        if (sqlite3_column_type(rows.get(), 5) != SQLITE_NULL) gp.favourite = columnText(rows.get(), 5);
        std::string why;
        const std::optional<GrandPrixEntry::State> state = stateFrom(columnText(rows.get(), 6));
        if (!state) why = "its state is not known";
        // Its races' seeds follow from its own: another number would run other races.
        if (!historysql::holdsInteger(rows.get(), 1)) why = "its seed is not a whole number";
        if (!why.empty() || !readLists(gp, columnText(rows.get(), 3), columnText(rows.get(), 4), why)) {
            engine::log::error("The Grand Prix " + std::to_string(gp.id) + " in " + path_ +
                               " is left out: " + why);
            continue;
        }
        gp.state = *state;
        // The one prepared statement serves each row; SQLite refuses a new binding on a statement
        // that has been stepped until it is reset.
        sqlite3_reset(races.get());
        races.integer(1, gp.id);
        while (races.step() == SQLITE_ROW) gp.raceIds.push_back(sqlite3_column_int64(races.get(), 0));
        out.push_back(std::move(gp));
    }
    return out;
}

// Goes through grandsPrix and not the bare rows, so races still waiting count as run and the Grand
// Prix goes on after them.
std::optional<GrandPrixEntry> HistoryStore::runningGrandPrix() const {
    for (GrandPrixEntry& gp : grandsPrix())
        if (gp.state == GrandPrixEntry::State::running && gp.racesRun() < gp.raceCount())
            return std::move(gp);
    return std::nullopt;
}

}  // namespace game
