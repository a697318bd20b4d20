#pragma once
// A slider that runs along x within `maxDistance` of where it started, turning at the
// limits (it may overshoot by one frame's travel), and after each turn, with even odds,
// halts for 0.5 s somewhere 0.5 to 2 s later. Put it on a kinematic body.
#include "engine/core/Component.h"
#include "game/obstacles/ObstacleRandom.h"

namespace game {

class MoveLeftRightStop : public engine::Component {
public:
    float speed = 10.0f;
    float maxDistance = 5.0f;
    float originalPosition = 0.0f;  // world x at start
    bool movingRight = true;
    bool isStopped = false;
    FloatDraw drawRange;  // the race's stream (floatDrawFrom)

    void onStart() override;
    void onFrame() override;

private:
    engine::Routine StopMovingRandomly();
};

}  // namespace game
