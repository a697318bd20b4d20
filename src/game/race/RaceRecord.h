#pragma once
// The record of one race: its seed (logged "Race seed: S" when the race begins), every
// race marble's finishing time in game seconds since the race scene started (the winner
// logged "Race winner: NAME after T s"), and the lead changes: the frames, after the cage
// opened and until the winner crossed, whose lead marble differs from the previous
// frame's. `simulate` reads it; the race itself does not depend on it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class BallSpawner;

class RaceRecord : public engine::Component {
public:
    struct Finish {
        engine::GameObject* marble;
        double time;
    };

    BallSpawner* spawner = nullptr;

    // Seeds the race's random numbers and logs the seed; the scene set-up calls it first.
    void begin(std::uint64_t seed);
    // A race marble went through the finish line (later passes of the same marble count
    // for nothing).
    void MarbleFinished(engine::GameObject& marble);

    void onFrame() override;

    std::uint64_t seed() const { return seed_; }
    const std::vector<Finish>& finishes() const { return finishes_; }
    std::optional<double> finishTime(const engine::GameObject& marble) const;
    bool hasWinner() const { return !finishes_.empty(); }
    int leadChanges() const { return leadChanges_; }
    bool everyMarbleFinished() const;
    double elapsed() const;  // game seconds since the race scene started

    // "12.345": three decimals.
    static std::string formatSeconds(double seconds);

private:
    std::uint64_t seed_ = 0;
    double sceneStart_ = 0.0;
    std::vector<Finish> finishes_;
    int leadChanges_ = 0;
    const engine::GameObject* previousLead_ = nullptr;
};

}  // namespace game
