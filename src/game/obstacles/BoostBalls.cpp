/*
 * Overwrites the whole velocity of an entering marble's body; a collider for which marbleBodyOf
 * gives null is ignored.
 */
#include "game/obstacles/BoostBalls.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/obstacles/MarbleTag.h"

namespace game {

void BoostBalls::onTriggerEnter(engine::Collider2D& other) {
    if (engine::Rigidbody2D* rb = marbleBodyOf(other)) rb->setVelocity({-15.0f, 0.0f});
}

}  // namespace game
