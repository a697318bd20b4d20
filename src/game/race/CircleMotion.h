#pragma once
// On a body that tumbles in the start cage: launches it to the left at a random speed,
// switches off collisions among race marbles (and between them and layer 6), and, once 5
// game seconds have passed, frees it from a race marble it stays stuck against for more
// than 1 s with a push away from that marble. It listens for contact stays only while one
// can lead to a push (collisions on and a marble timed).
#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class CircleMotion : public engine::Component {
public:
    static constexpr float collisionDelay = 5.0f;
    static constexpr float stuckAfter = 1.0f;

    // The race's stream, from which the launch speed is drawn (set by the scene set-up;
    // unset, the launch writes an error line and takes the slowest speed).
    std::shared_ptr<engine::Random> random;
    float rotationSpeed = 0.0f;
    float forceAppliedOnStuck = 5.0f;
    // Keyed by object only to find and erase; never iterated, so its order cannot matter.
    // Code that changes it or canCollide from outside calls listenWhileItCanAct() after.
    std::map<const engine::GameObject*, double> collisionTimeTracker;
    bool canCollide = false;

    void onStart() override;
    void onContactBegin(const engine::Contact2D& contact) override;
    void onContactStay(const engine::Contact2D& contact) override;
    void onContactEnd(const engine::Contact2D& contact) override;
    // Listens for stays while canCollide holds and the tracker has a marble, and is quiet
    // on them otherwise.
    void listenWhileItCanAct();

private:
    engine::Routine DelayCollision();
};

}  // namespace game
