#pragma once
// `marble-race history [--data-dir DIR] [--json] [--limit N]`: the stored races, newest
// first. `marble-race stats [--data-dir DIR] [--json]`: every marble's career (replays
// not counted). Both only read: nothing is created, written or migrated; without
// --json they print readable tables. Exit status 0, or 2 when the store cannot be read.
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "game/history/Career.h"
#include "game/history/GrandPrix.h"
#include "game/history/RaceEntry.h"

namespace game {

engine::ExtraCommand MakeHistoryCommand();
engine::ExtraCommand MakeStatsCommand();

// The printed forms, for the commands and their tests.
// `races` are the races listed; the Grands Prix' standings are counted from `all` (at
// least the Grands Prix' races); `empty`: the history has no race at all.
std::string HistoryJson(const std::vector<RaceEntry>& races,
                        const std::vector<GrandPrixEntry>& grandsPrix = {},
                        const std::vector<RaceEntry>& all = {});
std::string HistoryTable(const std::vector<RaceEntry>& races,
                         const std::vector<GrandPrixEntry>& grandsPrix = {},
                         const std::vector<RaceEntry>& all = {}, bool empty = false);
std::string StatsJson(const std::vector<Career>& careers);
std::string StatsTable(const std::vector<Career>& careers);

// "12.34": game seconds to a hundredth.
std::string FormatRaceTime(double seconds);

}  // namespace game
