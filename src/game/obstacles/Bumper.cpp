#include "game/obstacles/Bumper.h"

#include <cmath>

#include "engine/physics/Contact2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/obstacles/MarbleTag.h"

namespace game {

void Bumper::onContactBegin(const engine::Contact2D& contact) {
    if (!contact.otherCollider) return;
    engine::Rigidbody2D* rb = marbleBodyOf(*contact.otherCollider);
    if (!rb) return;
    // The normal runs from the bumper towards the marble; a contact whose place is not
    // known has none, and gives no kick.
    const engine::Vec2 n = contact.normal;
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    if (length <= 0.0f) return;
    // A change of velocity, whatever the marble weighs: an impulse of mass x kick.
    const float impulse = rb->mass() * kick / length;
    rb->addImpulse({n.x * impulse, n.y * impulse});
    if (onKick) onKick();
}

}  // namespace game
