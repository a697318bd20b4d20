#include "game/scenes/RaceWorkers.h"

#include <algorithm>
#include <thread>

#include "engine/image/SdlThreadState.h"

namespace game {

std::vector<std::optional<SimulatedRace>> RunRacesOnWorkers(
    const RaceSimulator& runner, const std::vector<RaceSetup>& setups, int workers, std::atomic<bool>& stop,
    const std::function<bool(const SimulatedRace&)>& keepGoing) {
    std::vector<std::optional<SimulatedRace>> results(setups.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            if (stop.load()) return;
            const std::size_t i = next.fetch_add(1);
            if (i >= setups.size()) return;
            // Each worker writes only its own slots; the join below publishes them.
            results[i] = runner(setups[i]);
            if (keepGoing && !keepGoing(*results[i])) stop.store(true);
        }
    };
    const int count = std::clamp(workers, 1, std::max(1, static_cast<int>(setups.size())));
    std::vector<std::thread> threads;
    for (int i = 1; i < count; ++i)
        threads.emplace_back([&work] {
            // A race decodes its marbles' photos, and a failed decode leaves SDL a record of
            // this thread that SDL frees only for its own threads.
            const engine::SdlThreadState sdl;
            work();
        });
    work();
    for (std::thread& t : threads) t.join();
    return results;
}

int BackgroundWorkers(int most) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, std::max(1, most));
}

}  // namespace game
