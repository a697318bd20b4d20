/*
 * Moves the object along world x every frame and flips movingRight at a limit, which also starts a
 * routine that may halt it later. The routine runs beside onFrame and acts on it only through
 * isStopped. At the defaults a full crossing takes about 1 s, so a wait of up to 2 s can outlast
 * it.
 */
#include "game/obstacles/MoveLeftRightStop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void MoveLeftRightStop::onStart() {
    originalPosition = gameObject().worldPosition().x;
}

void MoveLeftRightStop::onFrame() {
    if (isStopped) return;
    engine::Vec3 p = gameObject().worldPosition();
    const float step = speed * engine::time::deltaTime();
    if (movingRight) {
        p.x += step;
        gameObject().setWorldPosition(p);
        if (p.x >= originalPosition + maxDistance) {
            movingRight = false;
            startRoutine(StopMovingRandomly());
        }
    } else {
        p.x -= step;
        gameObject().setWorldPosition(p);
        if (p.x <= originalPosition - maxDistance) {
            movingRight = true;
            startRoutine(StopMovingRandomly());
        }
    }
}

engine::Routine MoveLeftRightStop::StopMovingRandomly() {
    co_await engine::waitSeconds(drawOrLow(drawRange, 0.5f, 2.0f, "MoveLeftRightStop"));
    // An unset draw gives 0 here, which is not above 0.5, so the slider then never halts.
    if (drawOrLow(drawRange, 0.0f, 1.0f, "MoveLeftRightStop") > 0.5f) {
        isStopped = true;
        co_await engine::waitSeconds(0.5f);
        isStopped = false;
    }
}

}  // namespace game
