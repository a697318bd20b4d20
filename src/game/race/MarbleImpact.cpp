#include "game/race/MarbleImpact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/race/MarbleClicks.h"

namespace game {

void MarbleImpact::onPhysicsTick() {
    if (auto* rb = gameObject().getComponent<engine::Rigidbody2D>()) velocityBeforeStep_ = rb->velocity();
}

void MarbleImpact::onContactBegin(const engine::Contact2D& contact) {
    if (!clicks) return;
    const engine::GameObject& other = contact.otherObject();
    if (other.getComponent<MarbleImpact>() && other.serial() < gameObject().serial()) return;
    auto* rb = gameObject().getComponent<engine::Rigidbody2D>();
    if (!rb) return;
    clicks->Click((rb->velocity() - velocityBeforeStep_).length());
}

}  // namespace game
