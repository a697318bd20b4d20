#include "game/race/SimulateRotation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void SimulateRotation::onCreate() {
    rb = gameObject().getComponent<engine::Rigidbody2D>();
}

void SimulateRotation::onPhysicsTick() {
    if (centreGone_ || !rb) return;
    engine::GameObject* centre = circleCenter.get();
    if (!centre) {
        centreGone_ = true;
        // Once gone it never comes back: fourteen marbles would otherwise be asked every
        // step of the race for nothing.
        stopPhysicsTicks();
        return;
    }
    engine::Vec3 p = gameObject().worldPosition();
    engine::Vec3 c = centre->worldPosition();
    engine::Vec3 d{c.x - p.x, c.y - p.y, c.z - p.z};
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    engine::Vec2 dir = length <= 0.00001f ? engine::Vec2{} : engine::Vec2{d.x / length, d.y / length};
    engine::Vec2 swirl{dir.y, -dir.x};
    float distance = std::sqrt(d.x * d.x + d.y * d.y);
    rb->addForce(swirl * (rotationSpeed * distance));
}

}  // namespace game
