#pragma once
// A block that snaps back and forth between two places relative to its parent: a quick
// move of a random 0.3 to 0.6 s out, a rest of 1 s, the same move back, a rest of 1 s,
// and again with a new duration. Put it on a kinematic body so that it shoves marbles.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/obstacles/ObstacleRandom.h"

namespace game {

class BlockFast : public engine::Component {
public:
    engine::Vec3 startPosition{1.478f, 3.745f, 5.0285378f};
    engine::Vec3 endPosition{1.358f, 3.075f, 5.0285378f};
    FloatDraw drawRange;  // the race's stream (floatDrawFrom)

    void onStart() override;

private:
    engine::Routine MoveBlock();
    float moveDuration_ = 0.0f;
};

}  // namespace game
