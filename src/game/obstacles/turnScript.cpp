/*
 * Scales the turn by frame time, so the rate does not depend on frame rate: 350 degrees per second
 * over 0.02 s is 7 degrees.
 */
#include "game/obstacles/turnScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

void turnScript::onFrame() {
    const float turn = rotationSpeed * engine::time::deltaTime();
    gameObject().transform().rotation += rotateClockwise ? -turn : turn;
}

void turnScript::OnCollisionEnter(const engine::GameObject& other) {
    if (other.tag() == "marble") engine::log::info("Fan hit by a marble!");
}

}  // namespace game
