/*
 * Runs all movement in one endless routine, started once startPosition is recorded. Each pass
 * picks an end from isMovingRight, steps towards it frame by frame, lands on it, flips the flag
 * and rests.
 */
#include "game/obstacles/MoveSideToSide.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {
namespace {

float distanceBetween(engine::Vec3 a, engine::Vec3 b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// At most `maxStep` from `from` towards `to`, landing exactly on `to` when that close.
engine::Vec3 moveTowards(engine::Vec3 from, engine::Vec3 to, float maxStep) {
    const float d = distanceBetween(from, to);
    // Returning here also keeps the division below from meeting a zero distance. With 2 units to
    // go and a step of 0.5, f is 0.25.
    if (d <= maxStep || d == 0.0f) return to;
    const float f = maxStep / d;
    return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
}

}  // namespace

void MoveSideToSide::onStart() {
    startPosition = gameObject().worldPosition();
    startRoutine(MoveObstacle());
}

engine::Routine MoveSideToSide::MoveObstacle() {
    engine::GameObject& o = gameObject();
    for (;;) {
        const float dx = isMovingRight ? distance : -distance;
        // Measured from the recorded start, not the current place, so errors do not add up over
        // the legs.
        const engine::Vec3 target{startPosition.x + dx, startPosition.y, startPosition.z};
        while (distanceBetween(o.worldPosition(), target) > 0.01f) {
            o.setWorldPosition(moveTowards(o.worldPosition(), target, speed * engine::time::deltaTime()));
            co_await engine::nextFrame();
        }
        // The loop may stop up to 0.01 short; this closes the gap.
        o.setWorldPosition(target);
        isMovingRight = !isMovingRight;
        co_await engine::waitSeconds(drawOrLow(drawRange, 1.0f, 3.0f, "MoveSideToSide"));
    }
}

}  // namespace game
