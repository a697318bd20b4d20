// The careers part of the race history: the totals kept per career and course, how they
// are filled, kept up to date and read, and the whole-history count for a file without
// them.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "game/history/CareerTotals.h"
#include "game/history/HistorySql.h"
#include "game/history/HistoryStore.h"

namespace game {
namespace {

using historysql::columnText;
using historysql::optionalReal;
using historysql::Statement;

// The unqualified names are the stored row and excluded is the row offered, so callers must pass
// only what is new: the same race given twice counts twice. The best time keeps the smaller one.
// Stored 41.2 and offered 39.8 gives 39.8; nothing stored takes the offer; an offered NULL makes
// the comparison NULL, so ELSE keeps 41.2.
constexpr const char* kAddTotals =
    "INSERT INTO career_totals (career, course, races, wins, podiums, best_time, grand_prix_wins)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
    " ON CONFLICT (career, course) DO UPDATE SET"
    " races = races + excluded.races,"
    " wins = wins + excluded.wins,"
    " podiums = podiums + excluded.podiums,"
    " best_time = CASE WHEN best_time IS NULL OR excluded.best_time < best_time"
    " THEN coalesce(excluded.best_time, best_time) ELSE best_time END,"
    " grand_prix_wins = grand_prix_wins + excluded.grand_prix_wins";

constexpr const char* kAddGrandPrixWins =
    "INSERT INTO career_grand_prix_wins (career, wins) VALUES (?1, ?2)"
    " ON CONFLICT (career) DO UPDATE SET wins = wins + excluded.wins";

// A time as it reads back from the file: SQLite keeps no NaN (it stores none).
std::optional<double> storedTime(std::optional<double> time) {
    // Turning NaN into no time here makes a race counted as it is recorded agree with the same
    // race counted later from its rows.
    if (time && std::isnan(*time)) return std::nullopt;
    return time;
}

}  // namespace

// Adds the stored races first, then the Grands Prix. It goes through grandsPrix(), not
// readGrandsPrix(), so a Grand Prix whose last race still waits in memory is counted as finished
// here.
bool HistoryStore::countEveryRace(CareerTotals& totals) const {
    if (!scanRaces(std::nullopt, nullptr, [&](RaceEntry& race) {
            totals.AddRace(race);
            return true;
        }))
        return false;
    for (const GrandPrixEntry& gp : grandsPrix()) {
        if (gp.state != GrandPrixEntry::State::finished) continue;
        // A finished Grand Prix can be without a winner's career, for which nothing is added. The
        // win is given with the Grand Prix's courses, so that it can also count on a single
        // course.
        if (const auto winner = GrandPrixWinnerCareer(gp, racesWithIds(gp.raceIds)))
            totals.AddGrandPrixWin(*winner, gp.courses);
    }
    return true;
}

// Adds the stored rows to whatever `totals` already holds. After a failed step it may hold part of
// the rows, so the callers drop it when this returns false.
bool HistoryStore::readTotals(CareerTotals& totals, const std::string* career) const {
    // Both forms select the same columns in the same order, because the reading loop below takes
    // them by position.
    Statement rows(db_, career ? "SELECT career, course, races, wins, podiums, best_time, grand_prix_wins"
                                 " FROM career_totals WHERE career = ?1"
                               : "SELECT career, course, races, wins, podiums, best_time, grand_prix_wins"
                                 " FROM career_totals");
    Statement wins(db_, career ? "SELECT career, wins FROM career_grand_prix_wins WHERE career = ?1"
                               : "SELECT career, wins FROM career_grand_prix_wins");
    if (!rows.ok() || !wins.ok()) return false;
    if (career) {
        rows.text(1, *career);
        wins.text(1, *career);
    }
    int code = SQLITE_ROW;
    while ((code = rows.step()) == SQLITE_ROW) {
        CareerCount count;
        count.races = sqlite3_column_int(rows.get(), 2);
        count.wins = sqlite3_column_int(rows.get(), 3);
        count.podiums = sqlite3_column_int(rows.get(), 4);
        count.bestTime = optionalReal(rows.get(), 5);
        count.grandPrixWins = sqlite3_column_int(rows.get(), 6);
        totals.Add(columnText(rows.get(), 0), columnText(rows.get(), 1), count);
    }
    // Any other code means the reading broke off, and a partial sum would look like a real career.
    if (code != SQLITE_DONE) return false;
    while ((code = wins.step()) == SQLITE_ROW)
        totals.AddGrandPrixWins(columnText(wins.get(), 0), sqlite3_column_int(wins.get(), 1));
    return code == SQLITE_DONE;
}

// Writes row by row without a transaction of its own. A failure halfway leaves the earlier rows
// written, so the caller has to roll back.
bool HistoryStore::addTotals(const CareerTotals& totals, std::string& why) {
    Statement add(db_, kAddTotals);
    Statement addWins(db_, kAddGrandPrixWins);
    if (!add.ok() || !addWins.ok()) return why = sqlite3_errmsg(db_), false;
    for (const auto& [key, count] : totals.byCourse()) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset. A
        // reset keeps the old bindings, which is why all seven values are bound again for each
        // row.
        sqlite3_reset(add.get());
        add.text(1, key.first);
        add.text(2, key.second);
        add.integer(3, std::int64_t{count.races});
        add.integer(4, std::int64_t{count.wins});
        add.integer(5, std::int64_t{count.podiums});
        add.real(6, count.bestTime);
        add.integer(7, std::int64_t{count.grandPrixWins});
        if (add.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), false;
    }
    for (const auto& [career, wins] : totals.grandPrixWins()) {
        sqlite3_reset(addWins.get());
        addWins.text(1, career);
        addWins.integer(2, std::int64_t{wins});
        if (addWins.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), false;
    }
    return true;
}

// Since addTotals adds to what is there, the totals tables must be empty at this point, or the
// history would be counted on top of itself.
bool HistoryStore::fillTotals(std::string& why) {
    CareerTotals totals;
    if (!countEveryRace(totals)) return why = "the races cannot be read", false;
    return addTotals(totals, why);
}

// Judges the race as a later read of its rows would, on a copy whose times are changed to what the
// file gives back. Each place is checked against the number of runners, and one bad runner rules
// out the whole race. That is not an error: it returns true so that the race itself is still
// stored.
bool HistoryStore::countRace(const RaceEntry& race, std::string& why) {
    RaceEntry counted = race;
    bool sound = true;
    for (RaceRunner& r : counted.runners) {
        r.time = storedTime(r.time);
        if ((r.place && !IsSoundPlace(*r.place, counted.runners.size())) || (r.time && !IsSoundTime(*r.time)))
            sound = false;
    }
    // A race the history would leave out when it reads it counts for nobody.
    if (!sound) return true;
    // A fresh object holds this race alone, so the tables grow by just its share: a row of 12
    // races and 3 wins becomes 13 and 4 for the winner.
    CareerTotals totals;
    totals.AddRace(counted);
    return addTotals(totals, why);
}

// Reads the Grand Prix and its races back from the file, so the last race and the finished state
// must be written before this call, in the same transaction. It must run once per Grand Prix, as a
// second call would add the win again.
bool HistoryStore::countGrandPrixWin(std::int64_t id, std::string& why) {
    // The stored rows decide, as they do when the whole history is counted.
    const std::vector<GrandPrixEntry> found = readGrandsPrix(id);
    // A Grand Prix that is missing, unreadable or not finished has no win to count, which is
    // success and not a failure.
    if (found.empty() || found.front().state != GrandPrixEntry::State::finished) return true;
    const GrandPrixEntry& gp = found.front();
    const auto winner = GrandPrixWinnerCareer(gp, racesWithIds(gp.raceIds));
    if (!winner) return true;
    CareerTotals totals;
    totals.AddGrandPrixWin(*winner, gp.courses);
    return addTotals(totals, why);
}

// Reads the old name's rows, deletes them, then adds them under the new name. Where both names
// have a row, the two merge: 5 races with best 40.1 onto 8 races with best 39.5 gives 13 and 39.5.
// Deleting before adding also leaves the totals unchanged if both names are equal; the other way
// round would delete the sum.
bool HistoryStore::mergeTotals(const std::string& oldName, const std::string& newName, std::string& why) {
    // An older schema has no totals tables, so preparing the queries would fail and make the
    // rename fail with them.
    if (version_ < firstVersionWithTotals) return true;
    CareerTotals moved;
    if (!readTotals(moved, &oldName)) return why = sqlite3_errmsg(db_), false;
    CareerTotals renamed;
    for (const auto& [key, count] : moved.byCourse()) renamed.Add(newName, key.second, count);
    for (const auto& [career, wins] : moved.grandPrixWins()) renamed.AddGrandPrixWins(newName, wins);
    // A delete that matches no row still ends in SQLITE_DONE, so a career without totals passes
    // through here without an error.
    for (const char* sql : {"DELETE FROM career_totals WHERE career = ?1",
                            "DELETE FROM career_grand_prix_wins WHERE career = ?1"}) {
        Statement remove(db_, sql);
        if (!remove.ok()) return why = sqlite3_errmsg(db_), false;
        remove.text(1, oldName);
        if (remove.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), false;
    }
    return addTotals(renamed, why);
}

// Walks the marble's rows from the newest race back, stops once it has recentLimit places, and
// turns the list round at the end.
std::vector<std::optional<int>> HistoryStore::storedRecentPlaces(
    const std::string& name, const std::optional<std::string>& course) const {
    std::vector<std::optional<int>> newestFirst;
    // The career index holds each row's race id, so the newest races come first without a
    // sort; the replays and the other courses are passed over on the way.
    Statement rows(db_,
                   "SELECT m.race_id, m.place, r.replay, r.course, r.seed FROM race_history_marbles AS m"
                   " JOIN race_history AS r ON r.id = m.race_id"
                   " WHERE m.career = ?1 ORDER BY m.race_id DESC, m.slot DESC");
    Statement check(db_, "SELECT place, time FROM race_history_marbles WHERE race_id = ?1");
    if (!rows.ok() || !check.ok()) {
        engine::log::error("Cannot read the race history in " + path_ + ": " + sqlite3_errmsg(db_));
        return {};
    }
    rows.text(1, name);
    // The same rule as the whole list: a race with a row out of range is left out.
    std::int64_t checkedRace = 0;
    bool checkedSound = false;
    // Remembers the verdict on the last race checked. The rows come ordered by race id, so several
    // marbles of one career in one race follow each other and the race's rows are read once. The
    // starting id 0 stands for no race checked yet.
    auto sound = [&](std::int64_t raceId) {
        if (raceId == checkedRace) return checkedSound;
        sqlite3_reset(check.get());
        check.integer(1, raceId);
        // The places are gathered first because their valid range depends on the number of
        // marbles, which is known only after the last row.
        std::vector<std::int64_t> places;
        std::size_t marbles = 0;
        bool ok = true;
        while (check.step() == SQLITE_ROW) {
            ++marbles;
            if (sqlite3_column_type(check.get(), 0) != SQLITE_NULL) {
                // SQLite converts when asked for an integer, so text in the column would read as a
                // number such as 0. The stored type has to be checked as well as the value.
                if (!historysql::holdsInteger(check.get(), 0)) ok = false;
                places.push_back(sqlite3_column_int64(check.get(), 0));
            }
            if (const auto time = optionalReal(check.get(), 1);
                time && (!historysql::holdsNumber(check.get(), 1) || !IsSoundTime(*time)))
                ok = false;
        }
        for (std::int64_t place : places) ok = ok && IsSoundPlace(place, marbles);
        checkedRace = raceId;
        checkedSound = ok;
        return ok;
    };
    std::size_t skipped = 0;
    std::int64_t firstSkipped = 0;
    std::size_t badSeeds = 0;
    std::int64_t firstBadSeed = 0;
    while (newestFirst.size() < Career::recentLimit && rows.step() == SQLITE_ROW) {
        // Replays and other courses are passed over before any check, so damage in them is neither
        // looked for nor reported here.
        if (sqlite3_column_int(rows.get(), 2) != 0) continue;
        if (course && columnText(rows.get(), 3) != *course) continue;
        const std::int64_t raceId = sqlite3_column_int64(rows.get(), 0);
        // Must be taken before sound() changes checkedRace. It keeps a damaged race with two
        // marbles of this career from being counted twice: the first row raises the count to 1,
        // the second finds the race seen.
        const bool seen = raceId == checkedRace;
        if (!historysql::holdsInteger(rows.get(), 4)) {
            if (!seen && badSeeds++ == 0) firstBadSeed = raceId;
            // Records the verdict by hand, since sound() is not called for this race; its next row
            // then counts as seen.
            checkedRace = raceId;
            checkedSound = false;
            continue;
        }
        if (!sound(raceId)) {
            if (!seen && skipped++ == 0) firstSkipped = raceId;
            continue;
        }
        // A race without a place is kept as an empty entry and takes up one of the recentLimit
        // positions.
        newestFirst.push_back(historysql::optionalInt(rows.get(), 1));
    }
    // reportOnce compares the whole text, so the line appears again once the count or the first id
    // differs.
    if (skipped > 0)
        reportOnce("The race history in " + path_ + " has " + std::to_string(skipped) +
                   (skipped == 1 ? " race" : " races") +
                   " with a place or time out of range among the last of " + name + " (the first of id " +
                   std::to_string(firstSkipped) + "); " + (skipped == 1 ? "it is" : "they are") +
                   " left out");
    if (badSeeds > 0)
        reportOnce("The race history in " + path_ + " has " + std::to_string(badSeeds) +
                   (badSeeds == 1 ? " race" : " races") +
                   " whose seed is not a whole number among the last of " + name + " (the first of id " +
                   std::to_string(firstBadSeed) + "); " + (badSeeds == 1 ? "it is" : "they are") +
                   " left out");
    return {newestFirst.rbegin(), newestFirst.rend()};
}

// Puts together the stored careers, from the totals tables or race by race, and the races this run
// still holds in memory. The course is applied at the very end, when the careers are drawn from
// the totals.
std::vector<Career> HistoryStore::careers(const std::optional<std::string>& course) const {
    CareerTotals totals;
    if (keepsTotals()) {
        if (!readTotals(totals, nullptr)) {
            engine::log::error("Cannot read the careers in " + path_ + ": " + sqlite3_errmsg(db_));
            return {};
        }
    } else {
        countEveryRace(totals);
    }
    // Neither way of reading the file includes the races in memory, so they are added in both
    // cases.
    for (const RaceEntry& race : unsaved_) totals.AddRace(race);
    // Counted race by race, the Grands Prix read already have their waiting races.
    if (keepsTotals()) addWaitingGrandPrixWins(totals, nullptr);
    return totals.Careers(course);
}

// Without stored totals the career is worked out from the full list of races, which already
// includes those in memory. With totals, the counts come from a few rows, and the races in memory
// and the last places are added separately.
Career HistoryStore::career(const std::string& name, const std::optional<std::string>& course) const {
    if (!keepsTotals()) {
        // Counted from the whole history, as it reads.
        const std::vector<RaceEntry> all = races();
        std::vector<Career> found{CareerOf(course ? RacesOnCourse(all, *course) : all, name)};
        // Without a race there is no Grand Prix to win, so the Grands Prix need not be read.
        if (found.front().races == 0) return found.front();
        std::vector<GrandPrixEntry> grandsPrixCounted = grandsPrix();
        // One race elsewhere rules a Grand Prix out: for course A, one run on A, A, B is dropped
        // and one on A, A stays.
        if (course)
            std::erase_if(grandsPrixCounted, [&](const GrandPrixEntry& gp) {
                return std::any_of(gp.courses.begin(), gp.courses.end(),
                                   [&](const std::string& c) { return c != *course; });
            });
        CountGrandPrixWins(found, grandsPrixCounted, all);
        return found.front();
    }
    CareerTotals totals;
    if (!readTotals(totals, &name)) {
        engine::log::error("Cannot read the career of " + name + " in " + path_ + ": " + sqlite3_errmsg(db_));
        Career none;
        none.name = name;
        return none;
    }
    addWaitingGrandPrixWins(totals, &name);
    std::vector<std::optional<int>> held;  // of the races this run kept in memory, oldest first
    for (const RaceEntry& race : unsaved_) {
        totals.AddRace(race);
        // The same filter as in storedRecentPlaces, so that stored and held places follow one
        // rule. The race is added to the totals before it, because CareerOf picks the course
        // itself.
        if (race.replay || (course && race.course != *course)) continue;
        for (const RaceRunner& r : race.runners)
            if (r.career == name) held.push_back(r.place);
    }
    Career found = totals.CareerOf(name, course);
    if (found.races == 0) return found;
    std::vector<std::optional<int>> recent = storedRecentPlaces(name, course);
    recent.insert(recent.end(), held.begin(), held.end());
    // The list runs from oldest to newest, so the surplus is cut from the front: two places over
    // the limit drop the first two. The size is compared first because the subtraction is unsigned
    // and would wrap around.
    const std::size_t drop = recent.size() > Career::recentLimit ? recent.size() - Career::recentLimit : 0;
    found.recentPlaces.assign(recent.begin() + static_cast<std::ptrdiff_t>(drop), recent.end());
    return found;
}

// Collecting into a set gives both promises of the result, byte order and each name once, however
// the names are found.
std::vector<std::string> HistoryStore::coursesRaced() const {
    std::set<std::string> names;
    for (const RaceEntry& race : unsaved_) names.insert(race.course);
    if (!keepsTotals()) {
        scanRaces(std::nullopt, nullptr, [&](RaceEntry& race) {
            names.insert(race.course);
            return true;
        });
        return {names.begin(), names.end()};
    }
    // One step of the courses' index per course, not a pass over every race.
    Statement first(db_, "SELECT min(course) FROM race_history");
    Statement next(db_, "SELECT min(course) FROM race_history WHERE course > ?1");
    if (!first.ok() || !next.ok()) {
        engine::log::error("Cannot read the race history in " + path_ + ": " + sqlite3_errmsg(db_));
        return {names.begin(), names.end()};
    }
    std::optional<std::string> at;
    // min() over no rows still returns one row, holding NULL, so getting a row does not prove that
    // there is a course.
    if (first.step() == SQLITE_ROW && sqlite3_column_type(first.get(), 0) != SQLITE_NULL)
        at = columnText(first.get(), 0);
    // Each round asks for the smallest name above the last one. With courses "a" and "b" the
    // queries give "a", "b", then NULL, which ends the loop.
    while (at) {
        names.insert(*at);
        sqlite3_reset(next.get());
        next.text(1, *at);
        // Cleared before the step so that the loop ends unless a further course is found.
        at.reset();
        if (next.step() == SQLITE_ROW && sqlite3_column_type(next.get(), 0) != SQLITE_NULL)
            at = columnText(next.get(), 0);
    }
    return {names.begin(), names.end()};
}

}  // namespace game
