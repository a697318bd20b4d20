#pragma once
// Whole races run on worker threads: each worker takes the next set-up of the list until
// the list is done or the run is stopped. The runner must be safe to call on several
// threads at once (SimulateOneRace, or a test's own).
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

#include "game/scenes/SimulateCommand.h"
#include "game/store/RaceSetup.h"

namespace game {

using RaceSimulator = std::function<SimulatedRace(const RaceSetup&)>;

// Runs `setups` on `workers` threads (at least one) and waits for them. `stop` is looked
// at before each race: once it is true no more races begin. `keepGoing`, when given, is
// asked of each race run and sets `stop` when it says no. Returns each set-up's race in
// the list's order; none for a race that was not run.
std::vector<std::optional<SimulatedRace>> RunRacesOnWorkers(
    const RaceSimulator& runner, const std::vector<RaceSetup>& setups, int workers, std::atomic<bool>& stop,
    const std::function<bool(const SimulatedRace&)>& keepGoing = {});

// How many workers a background job of races takes: the cores but one for the game's own
// frames, at least one, and at most `most`.
int BackgroundWorkers(int most);

}  // namespace game
