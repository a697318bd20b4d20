#include "game/obstacles/BlockFast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {
namespace {

engine::Vec3 lerp(engine::Vec3 a, engine::Vec3 b, float f) {
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

}  // namespace

void BlockFast::onStart() {
    startRoutine(MoveBlock());
}

// The move from a to b is written inline rather than as a routine of its own, so that the
// rest after it begins in the very frame in which the block lands on b.
engine::Routine BlockFast::MoveBlock() {
    engine::Transform& t = gameObject().transform();
    for (;;) {
        moveDuration_ = drawOrLow(drawRange, 0.3f, 0.6f, "BlockFast");
        for (int leg = 0; leg < 2; ++leg) {
            const engine::Vec3 from = leg == 0 ? startPosition : endPosition;
            const engine::Vec3 to = leg == 0 ? endPosition : startPosition;
            float elapsed = 0.0f;
            while (elapsed < moveDuration_) {
                t.localPosition = lerp(from, to, std::clamp(elapsed / moveDuration_, 0.0f, 1.0f));
                co_await engine::nextFrame();
                elapsed += engine::time::deltaTime();
            }
            t.localPosition = to;
            co_await engine::waitSeconds(1.0f);
        }
    }
}

}  // namespace game
