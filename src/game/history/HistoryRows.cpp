/*
 * Turns stored races into the rows of a history list and the texts of each row. GroupHistoryRows
 * pairs replays with the race they ran again, and the text functions then work on one race or one
 * row at a time. The rows point into the vector passed in, so it must outlive them unchanged.
 * HistoryRowNote takes the names MissingFromCollection returns and relies on the replay order the
 * grouping sets.
 */
#include "game/history/HistoryRows.h"

#include <cstdio>
#include <ctime>

#include "game/history/ResultsBoard.h"

namespace game {
namespace {

const char* const kDot = "  \u00B7  ";

// A replay is refused as the match, so replays of one race gather under the race itself and never
// under each other. Names must agree slot by slot: the same marbles in another order are another
// race.
bool sameRace(const RaceEntry& replay, const RaceEntry& race) {
    if (race.replay || race.seed != replay.seed || race.course != replay.course ||
        race.runners.size() != replay.runners.size())
        return false;
    for (std::size_t i = 0; i < race.runners.size(); ++i)
        if (race.runners[i].name != replay.runners[i].name) return false;
    return true;
}

// Empty references in the collection are skipped before their name is read.
bool inCollection(const MarbleList& collection, const std::string& name) {
    for (const MarbleRef& marble : collection)
        if (marble && marble->name == name) return true;
    return false;
}

// At most three names, the rest counted: a row's note has room for three lines.
std::string joinNames(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 3;
    const std::size_t named = names.size() > kNamed ? kNamed : names.size();
    std::string text;
    for (std::size_t i = 0; i < named; ++i) {
        // "and" comes before the last name only when none is left over: three names give "A, B and
        // C", five give "A, B, C and 2 more".
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (named < names.size()) text += " and " + std::to_string(names.size() - named) + " more";
    return text;
}

}  // namespace

std::vector<HistoryRow> GroupHistoryRows(const std::vector<RaceEntry>& races) {
    std::vector<HistoryRow> rows;
    // Maps an index in `races` to its row; it stays -1 for a replay placed under another race.
    std::vector<int> rowOf(races.size(), -1);
    // Oldest first, so that every race has its row before its replays come.
    for (std::size_t i = races.size(); i-- > 0;) {
        const RaceEntry& race = races[i];
        int under = -1;
        // Searching from i + 1 towards older races and stopping at the first match picks the
        // newest one that fits.
        if (race.replay)
            for (std::size_t j = i + 1; j < races.size() && under < 0; ++j)
                if (sameRace(race, races[j])) under = rowOf[j];
        if (under >= 0) {
            // Replays arrive oldest first here, so inserting at the front leaves the newest first.
            rows[static_cast<std::size_t>(under)].replays.insert(
                rows[static_cast<std::size_t>(under)].replays.begin(), &race);
            continue;
        }
        rowOf[i] = static_cast<int>(rows.size());
        rows.push_back({&race, {}});
    }
    // Newest first again.
    std::vector<HistoryRow> newestFirst(rows.rbegin(), rows.rend());
    return newestFirst;
}

std::string LocalDateText(const std::string& iso) {
    std::tm utc{};
    char zone = 0;
    if (iso.size() != 20 ||
        std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &zone) != 7 ||
        zone != 'Z')
        return iso;
    // std::tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm reads the fields as UTC; mktime would take them as local time and shift the result.
    const std::time_t when = timegm(&utc);
    std::tm local{};
    if (when == static_cast<std::time_t>(-1) || !localtime_r(&when, &local)) return iso;
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string MarbleCountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " marble" : " marbles");
}

std::string OrdinalText(int place) {
    const int tens = place % 100;
    const char* suffix = "th";
    // The last two digits decide first: 111 leaves 11 and keeps "th", while 121 leaves 21 and gets
    // "st".
    if (tens < 11 || tens > 13) {
        if (place % 10 == 1) suffix = "st";
        if (place % 10 == 2) suffix = "nd";
        if (place % 10 == 3) suffix = "rd";
    }
    return std::to_string(place) + suffix;
}

std::string HistoryRowTitle(const RaceEntry& race) {
    std::string title = "-";
    // A runner without a place never equals 1, so a race nobody finished keeps "-".
    for (const RaceRunner& r : race.runners)
        if (r.place == 1) title = r.name + kDot + ResultsBoard::TimeText(r.place, r.time);
    return race.replay ? title + "  (replay)" : title;
}

std::string HistoryRowDetail(const RaceEntry& race) {
    std::string detail = LocalDateText(race.date) + kDot + MarbleCountText(race.runners.size());
    if (!race.favourite) return detail;
    for (const RaceRunner& r : race.runners)
        if (r.name == *race.favourite)
            return detail + "\nfavourite " + r.name + " " +
                   (r.place ? OrdinalText(*r.place) : "not finished");
    // The favourite is not among the runners: the first line stands alone.
    return detail;
}

std::vector<std::string> MissingFromCollection(const RaceEntry& race, const MarbleList& collection) {
    std::vector<std::string> missing;
    // A renamed marble is still found through its career; an empty career is not looked up.
    for (const RaceRunner& r : race.runners)
        if (!inCollection(collection, r.name) && (r.career.empty() || !inCollection(collection, r.career)))
            missing.push_back(r.name);
    return missing;
}

std::string HistoryRowNote(const HistoryRow& row, const std::vector<std::string>& missing) {
    std::string note;
    if (!row.replays.empty()) {
        // The front replay is the newest, so the date is that of the latest viewing.
        note = "Watched again " + LocalDateText(row.replays.front()->date);
        if (row.replays.size() > 1) note += " (" + std::to_string(row.replays.size()) + " times)";
    }
    if (!missing.empty()) {
        if (!note.empty()) note += "\n";
        note += joinNames(missing) + (missing.size() == 1 ? " is" : " are") +
                " no longer in the collection: a replay shows " + (missing.size() == 1 ? "it" : "them") +
                " in colour only";
    }
    return note;
}

}  // namespace game
