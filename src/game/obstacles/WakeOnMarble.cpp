#include "game/obstacles/WakeOnMarble.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/obstacles/MarbleTag.h"

namespace game {

void WakeOnMarble::onTriggerEnter(engine::Collider2D& other) {
    if (woken || other.gameObject().tag() != kMarbleTag) return;
    // Set before target is checked, so the first marble uses up the only wake even when target is
    // null or being destroyed.
    woken = true;
    if (target && !target->isBeingDestroyed()) target->setActive(true);
}

}  // namespace game
