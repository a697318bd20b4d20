/*
 * Passes speed to the object's non-trigger colliders once, at start, so changing the field later
 * does not reach them.
 */
#include "game/obstacles/Conveyor.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace game {

void Conveyor::onStart() {
    for (engine::Collider2D* c : gameObject().getComponents<engine::Collider2D>())
        if (!c->isTrigger()) c->setSurfaceSpeed(speed);
}

}  // namespace game
