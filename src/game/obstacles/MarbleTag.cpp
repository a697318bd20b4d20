/*
 * Checks the tag before looking for a body, so an untagged object gives null even when it has one.
 */
#include "game/obstacles/MarbleTag.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

engine::Rigidbody2D* marbleBodyOf(const engine::Collider2D& collider) {
    const engine::GameObject& o = collider.gameObject();
    if (o.tag() != kMarbleTag) return nullptr;
    return o.getComponent<engine::Rigidbody2D>();
}

}  // namespace game
