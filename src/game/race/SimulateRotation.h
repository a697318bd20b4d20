#pragma once
// On a body that tumbles in the start cage: every physics tick, while its centre exists,
// a force round the centre (anticlockwise) that grows with the distance from it.
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class SimulateRotation : public engine::Component {
public:
    engine::ObjectRef circleCenter;
    float rotationSpeed = 100.0f;
    engine::Rigidbody2D* rb = nullptr;

    void onCreate() override;
    void onPhysicsTick() override;

private:
    bool centreGone_ = false;  // once gone it never comes back
};

}  // namespace game
