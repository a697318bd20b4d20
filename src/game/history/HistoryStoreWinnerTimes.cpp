// The winners' times the history keeps per course, in time order: the course picker's
// median is a count and a few rows of their index, where counting it from the whole
// history reads every race (over a second at 100,000 races, on every press of the
// course button).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/history/CareerTotals.h"
#include "game/history/HistorySql.h"
#include "game/history/HistoryStore.h"

namespace game {
namespace {

using historysql::Statement;

// True when the history would read `race` back and count it: no replay, and no place or
// time out of range (a time that is no number reads back as none).
bool countsForWinnerTimes(const RaceEntry& race) {
    if (race.replay) return false;
    for (const RaceRunner& r : race.runners) {
        if (r.place && !IsSoundPlace(*r.place, race.runners.size())) return false;
        if (r.time && !std::isnan(*r.time) && !IsSoundTime(*r.time)) return false;
    }
    return true;
}

}  // namespace

bool HistoryStore::addWinnerTimes(const RaceEntry& race, std::int64_t id, std::string& why) {
    if (!countsForWinnerTimes(race)) return true;
    Statement add(db_, "INSERT INTO course_winner_times (race_id, course, time) VALUES (?1, ?2, ?3)");
    if (!add.ok()) return why = sqlite3_errmsg(db_), false;
    for (const RaceRunner& r : race.runners) {
        if (r.place != 1 || !r.time || std::isnan(*r.time)) continue;
        sqlite3_reset(add.get());
        add.integer(1, id);
        add.text(2, race.course);
        add.real(3, r.time);
        if (add.step() != SQLITE_DONE) return why = sqlite3_errmsg(db_), false;
    }
    return true;
}

bool HistoryStore::fillWinnerTimes(std::string& why) {
    bool added = true;
    if (!scanRaces(std::nullopt, nullptr, [&](RaceEntry& race) {
            added = addWinnerTimes(race, race.id, why);
            return added;
        }))
        return why = "the races cannot be read", false;
    return added;
}

std::optional<std::int64_t> HistoryStore::countWinnerTimes(const std::string& course) const {
    Statement count(db_, "SELECT count(*) FROM course_winner_times WHERE course = ?1");
    if (!count.ok()) return std::nullopt;
    count.text(1, course);
    if (count.step() != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(count.get(), 0);
}

bool HistoryStore::readWinnerTimes(const std::string& course, std::int64_t first, std::int64_t count,
                                   std::vector<double>& times) const {
    Statement rows(db_,
                   "SELECT time FROM course_winner_times WHERE course = ?1 ORDER BY time LIMIT ?2 OFFSET ?3");
    if (!rows.ok()) return false;
    rows.text(1, course);
    rows.integer(2, count);
    rows.integer(3, first);
    int code = SQLITE_ROW;
    while ((code = rows.step()) == SQLITE_ROW) times.push_back(sqlite3_column_double(rows.get(), 0));
    return code == SQLITE_DONE;
}

std::optional<CourseTimes> HistoryStore::medianWinnerTime(const std::string& course) const {
    if (!keepsWinnerTimes()) return MedianWinnerTime(races(), course);
    // The races of this run kept in memory count beside the stored ones.
    std::vector<double> held = WinnerTimesOn(unsaved_, course);
    const std::int64_t heldCount = std::ssize(held);
    const std::optional<std::int64_t> storedCount = countWinnerTimes(course);
    if (!storedCount) {
        engine::log::error("Cannot read the winners' times in " + path_ + ": " + sqlite3_errmsg(db_));
        return MedianWinnerTime(races(), course);
    }
    const std::int64_t n = *storedCount + heldCount;
    if (n == 0) return std::nullopt;
    const std::int64_t upper = n / 2;
    const std::int64_t lower = n % 2 == 1 ? upper : upper - 1;
    // Of all the times in order, rank r is among the stored ones of ranks r - heldCount to
    // r, merged with the held ones: the stored times below that window all come before
    // rank r, whatever the held ones are.
    const std::int64_t first = std::max<std::int64_t>(0, lower - heldCount);
    std::vector<double> window;
    if (!readWinnerTimes(course, first, upper - first + 1, window)) {
        engine::log::error("Cannot read the winners' times in " + path_ + ": " + sqlite3_errmsg(db_));
        return MedianWinnerTime(races(), course);
    }
    window.insert(window.end(), held.begin(), held.end());
    std::sort(window.begin(), window.end());
    const auto at = [&](std::int64_t rank) { return window[static_cast<std::size_t>(rank - first)]; };
    const double median = n % 2 == 1 ? at(upper) : (at(lower) + at(upper)) * 0.5;
    return CourseTimes{median, static_cast<int>(n)};
}

}  // namespace game
