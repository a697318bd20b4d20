#pragma once
// What the lobby's history view shows of the stored races: one row per race, each
// replay under the race it ran again, and the texts of a row.
#include <optional>
#include <string>
#include <vector>

#include "game/history/RaceEntry.h"
#include "game/store/Marble.h"

namespace game {

struct HistoryRow {
    const RaceEntry* race = nullptr;
    // Its replays, newest first.
    std::vector<const RaceEntry*> replays;
};

// The rows of `races` (newest first, as the store gives them): a replay goes under the
// newest older race of the same seed, course and roster; one whose race is not among
// `races` gets a row of its own.
std::vector<HistoryRow> GroupHistoryRows(const std::vector<RaceEntry>& races);

// The stored ISO 8601 UTC date in the player's local time, "2026-12-23 21:50"; anything
// that is no such date is shown as stored.
std::string LocalDateText(const std::string& iso);
// "1 marble", "0 marbles", "3 marbles".
std::string MarbleCountText(std::size_t count);
// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", "21st", ...
std::string OrdinalText(int place);
// "Storm  ·  43.94 s": the winner and its time ("-" without a winner); a replay of its
// own row says so.
std::string HistoryRowTitle(const RaceEntry& race);
// "2026-12-23 21:50  ·  3 marbles" and, on a line of its own, "favourite Jade 2nd" (a
// row has no room for both on one line at a readable size).
std::string HistoryRowDetail(const RaceEntry& race);
// The names of the race's marbles that have no marble of that name (or of the name its
// career moved to) in `collection`: a replay shows them in their colour only.
std::vector<std::string> MissingFromCollection(const RaceEntry& race, const MarbleList& collection);
// The row's last lines: its replays, and on a line of its own which marbles would replay
// without their photo (three named, the rest counted); empty when there is nothing to say.
std::string HistoryRowNote(const HistoryRow& row, const std::vector<std::string>& missing);

}  // namespace game
