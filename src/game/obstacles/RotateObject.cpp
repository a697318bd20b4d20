/*
 * Turns the object every frame while a routine begun in onStart counts down its life.
 */
#include "game/obstacles/RotateObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace game {

void RotateObject::onStart() {
    startRoutine(DestroyAfterDelay());
}

void RotateObject::onFrame() {
    gameObject().transform().rotation += rotationSpeed * engine::time::deltaTime();
}

engine::Routine RotateObject::DestroyAfterDelay() {
    co_await engine::waitSeconds(3.0f);
    // Removes the whole object, so its other components go too.
    scene().destroy(gameObject());
}

}  // namespace game
