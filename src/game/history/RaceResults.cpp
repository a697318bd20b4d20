/*
 * Turns the live race into stored runners by matching the spawner's marbles with its roster and
 * with the finish list.
 */
#include "game/history/RaceResults.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"

namespace game {

std::vector<RaceRunner> RaceRunners(const RaceRecord& record, const BallSpawner& spawner) {
    // The spawner made one race marble per record of its roster, skipping empty slots.
    std::vector<const Marble*> records;
    // Empty slots are dropped so that index i means the same marble in `records` and in
    // spawner.marbles; otherwise colours would shift to the wrong runner.
    if (spawner.racingMarbles)
        for (const MarbleRef& m : *spawner.racingMarbles)
            if (m) records.push_back(m.get());
    std::vector<RaceRunner> runners;
    for (std::size_t i = 0; i < spawner.marbles.size(); ++i) {
        const engine::GameObject* marble = spawner.marbles[i];
        RaceRunner r;
        // A marble whose object is null takes its name from the roster, and the loop below gives
        // it no place or time.
        r.name = marble ? marble->name() : (i < records.size() ? records[i]->name : std::string());
        r.colour = i < records.size() ? records[i]->color : std::string();
        r.career = r.name;
        const auto& finishes = record.finishes();
        for (std::size_t p = 0; marble && p < finishes.size(); ++p) {
            if (finishes[p].marble != marble) continue;
            // The place is the position in the finish list plus one. A time of 12.34567 is kept as
            // 12.346.
            r.place = static_cast<int>(p) + 1;
            r.time = std::round(finishes[p].time * 1000.0) / 1000.0;
        }
        runners.push_back(std::move(r));
    }
    return runners;
}

std::optional<std::string> RaceFavourite(const BallSpawner& spawner, const std::string& favourite) {
    for (const engine::GameObject* marble : spawner.marbles)
        if (marble && marble->name() == favourite) return favourite;
    return std::nullopt;
}

}  // namespace game
