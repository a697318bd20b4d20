#pragma once
// A glider that slides along x between `distance` left and right of where it started,
// at a constant speed, resting a random 1 to 3 s at each end. The first leg runs from the
// start to the right end (`distance` long), every later one end to end. Put it on a
// kinematic body.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/obstacles/ObstacleRandom.h"

namespace game {

class MoveSideToSide : public engine::Component {
public:
    float distance = 2.0f;
    float speed = 2.0f;
    engine::Vec3 startPosition;  // world position at start
    bool isMovingRight = true;
    FloatDraw drawRange;  // the race's stream (floatDrawFrom)

    void onStart() override;

private:
    engine::Routine MoveObstacle();
};

}  // namespace game
