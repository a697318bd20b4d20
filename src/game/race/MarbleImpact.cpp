#include "game/race/MarbleImpact.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/SessionState.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/race/MarbleClicks.h"
#include "game/race/MarbleSparks.h"

namespace game {
namespace {

// The objects that carry a MarbleImpact, with how many each: a contact asks whether the
// other object is one, and asking the object itself would walk all of its components
// (the course's body holds hundreds of colliders). One table per session: objects live on
// their session's thread, and races apart run on others.
struct Carriers {
    std::unordered_map<const engine::GameObject*, int> objects;
};

std::unordered_map<const engine::GameObject*, int>& carriers() {
    return engine::SessionState::current().local<Carriers>().objects;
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
    const float impact = (rb->velocity() - velocityBeforeStep_).length();
    clicks->Click(impact);
    if (sparks && impact >= clicks->minimumSpeed) {
        engine::Vec2 at = contact.point;
        if (at.x == 0.0f && at.y == 0.0f) {  // no point known: the marble's own place
            const engine::Vec3 p = gameObject().worldPosition();
            at = {p.x, p.y};
        }
        sparks->Spark(at, impact);
    }
}

}  // namespace game
