/*
 * Sets the gravity scale of a leaving marble's body; nothing here puts the earlier value back.
 */
#include "game/obstacles/StopBounce.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/obstacles/MarbleTag.h"

namespace game {

void StopBounce::onTriggerLeave(engine::Collider2D& other) {
    if (engine::Rigidbody2D* rb = marbleBodyOf(other)) rb->setGravityScale(kGravityScale);
}

}  // namespace game
