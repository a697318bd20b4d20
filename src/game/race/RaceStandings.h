#pragma once
// The race's live standings, worked out every frame tick once the cage is open: the
// marbles through the finish line first, in the order they crossed, then the others by
// the race's own leader rule (lowest y first; at equal heights the earlier in roster
// order). Before the cage opens the standings are the roster order. The standings panel,
// the leader's tag and the progress strip show it; the race itself never reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/race/RaceRecord.h"

namespace game {

class BallSpawner;

class RaceStandings : public engine::Component {
public:
    // Scene set-up.
    BallSpawner* spawner = nullptr;
    RaceRecord* record = nullptr;
    // The finish line's height: once place 1 is through, a marble not through yet is told
    // apart by how far it still has to go.
    std::optional<float> finishY;

    void onFrame() override;

    // The marbles in place order (empty before the marbles are spawned).
    const std::vector<engine::GameObject*>& order() const { return order_; }
    // Place 1, or null when there are no marbles.
    engine::GameObject* leader() const { return order_.empty() ? nullptr : order_.front(); }
    // Whether the cage has opened: before it, places mean nothing yet.
    bool racing() const { return racing_; }
    // Counts the frames at which place 1 went to another marble after the cage opened.
    std::uint64_t leadChanges() const { return leadChanges_; }
    // The gap of the marble at place `index` (0-based) to place 1: "Leader" at place 1,
    // the distance behind it ("+3.2 m") until place 1 has finished; then, for a marble
    // through the line, the game seconds between the two finishes ("+0.46 s"), and for one
    // not through yet its distance before the line ("+3.2 m"; without a finish height,
    // the seconds since place 1 finished). Empty before the cage opens.
    std::string gapText(std::size_t index) const;

    // The standings order of `marbles` (roster order) with `finishes` so far.
    static std::vector<engine::GameObject*> Order(const std::vector<engine::GameObject*>& marbles,
                                                  const std::vector<RaceRecord::Finish>& finishes);
    // "+3.2 m" and "+0.46 s".
    static std::string DistanceText(float units);
    static std::string SecondsText(double seconds);

private:
    std::vector<engine::GameObject*> order_;
    bool racing_ = false;
    std::uint64_t leadChanges_ = 0;
};

}  // namespace game
