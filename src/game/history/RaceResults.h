#pragma once
// The result of the race being run, read from its record: each race marble in roster
// order with its colour, place and time (times to the millisecond, as the race's log and
// `simulate` give them).
#include <optional>
#include <string>
#include <vector>

#include "game/history/RaceEntry.h"

namespace game {

class BallSpawner;
class RaceRecord;

std::vector<RaceRunner> RaceRunners(const RaceRecord& record, const BallSpawner& spawner);

// The favourite of the race: `favourite` when a race marble has that name, else none.
std::optional<std::string> RaceFavourite(const BallSpawner& spawner, const std::string& favourite);

}  // namespace game
