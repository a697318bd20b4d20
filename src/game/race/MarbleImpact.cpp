#include "game/race/MarbleImpact.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/race/MarbleClicks.h"

namespace game {
namespace {

// The objects that carry a MarbleImpact, with how many each: a contact asks whether the
// other object is one, and asking the object itself would walk all of its components
// (the course's body holds hundreds of colliders). Objects live on the main thread.
std::unordered_map<const engine::GameObject*, int>& carriers() {
    static std::unordered_map<const engine::GameObject*, int> objects;
    return objects;
}

}  // namespace

bool MarbleImpact::IsCarriedBy(const engine::GameObject& object) {
    return carriers().count(&object) != 0;
}

void MarbleImpact::onCreate() {
    ++carriers()[&gameObject()];
}

void MarbleImpact::onStart() {
    rb_ = gameObject().getComponent<engine::Rigidbody2D>();
}

void MarbleImpact::onDestroy() {
    auto it = carriers().find(&gameObject());
    if (it != carriers().end() && --it->second == 0) carriers().erase(it);
}

engine::Rigidbody2D* MarbleImpact::body() {
    if (!rb_) rb_ = gameObject().getComponent<engine::Rigidbody2D>();
    return rb_;
}

void MarbleImpact::onPhysicsTick() {
    if (auto* rb = body()) velocityBeforeStep_ = rb->velocity();
}

void MarbleImpact::onContactBegin(const engine::Contact2D& contact) {
    if (!clicks) return;
    const engine::GameObject& other = contact.otherObject();
    if (other.serial() < gameObject().serial() && IsCarriedBy(other)) return;
    auto* rb = body();
    if (!rb) return;
    clicks->Click((rb->velocity() - velocityBeforeStep_).length());
}

}  // namespace game
