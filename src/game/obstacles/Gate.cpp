#include "game/obstacles/Gate.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/obstacles/MarbleTag.h"

namespace game {

void Gate::onStart() {
    bar_ = gameObject().getComponent<engine::Collider2D>();
    set(false);
}

void Gate::onFrame() {
    if (!shut_) return;
    shutFor_ -= engine::time::deltaTime();
    if (shutFor_ <= 0.0f) set(false);
}

void Gate::onTriggerLeave(engine::Collider2D& other) {
    // A shut bar is solid: a leave then comes from its being made anew, not from a marble.
    if (shut_) return;
    engine::Rigidbody2D* rb = marbleBodyOf(other);
    if (!rb) return;
    // Below the bar: along the bar's own -y.
    const engine::Vec3 at = gameObject().worldPosition();
    const engine::Vec2 p = rb->position();
    float turn = 0.0f;
    for (const engine::GameObject* o = &gameObject(); o; o = o->parent()) turn += o->transform().rotation;
    const float a = turn * std::numbers::pi_v<float> / 180.0f;
    const float across = -(p.x - at.x) * std::sin(a) + (p.y - at.y) * std::cos(a);
    if (across >= 0.0f) return;
    shutFor_ = closedTime;
    set(true);
}

void Gate::set(bool shut) {
    shut_ = shut;
    if (bar_ && bar_->isTrigger() == shut) bar_->setTrigger(!shut);
    if (onShut) onShut(shut);
}

}  // namespace game
