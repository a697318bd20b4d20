/*
 * Keeps a race's finishing order, times and lead changes. begin() has to come first, as it sets
 * the zero for elapsed() and seeds the random stream; crossings are then appended as they are
 * reported, so the first entry is the winner.
 */
#include "game/race/RaceRecord.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/race/BallSpawner.h"

namespace game {

void RaceRecord::begin(std::uint64_t seed) {
    seed_ = seed;
    sceneStart_ = engine::time::now();
    engine::random::seed(seed);
    engine::log::info("Race seed: " + std::to_string(seed));
}

std::string RaceRecord::formatSeconds(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

double RaceRecord::elapsed() const {
    return engine::time::now() - sceneStart_;
}

// A repeated crossing is ignored, so a marble's first time stands and the list's size counts
// distinct marbles.
void RaceRecord::MarbleFinished(engine::GameObject& marble) {
    if (finishTime(marble)) return;
    finishes_.push_back({&marble, elapsed()});
    if (finishes_.size() == 1)
        engine::log::info("Race winner: " + marble.name() + " after " +
                          formatSeconds(finishes_.front().time) + " s");
}

std::optional<double> RaceRecord::finishTime(const engine::GameObject& marble) const {
    for (const Finish& f : finishes_)
        if (f.marble == &marble) return f.time;
    return std::nullopt;
}

// False without a spawner, but true for an empty roster, since 0 >= 0.
bool RaceRecord::everyMarbleFinished() const {
    return spawner && finishes_.size() >= spawner->marbles.size();
}

void RaceRecord::onFrame() {
    // The lead changes are counted until the winner crosses, and a winner stays one.
    if (hasWinner()) {
        stopFrameTicks();
        return;
    }
    // Leads are not noted while the cage is there, so shuffling inside it counts nothing.
    if (!spawner || spawner->circleCage.get()) return;
    const engine::GameObject* lead = spawner->GetLeadMarble();
    // The first lead has no predecessor and adds nothing: leads A, A, B, A count two changes.
    if (previousLead_ && lead != previousLead_) ++leadChanges_;
    previousLead_ = lead;
}

}  // namespace game
