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
// rest after it begins in the very frame in which the block lands on b. The transform is
// asked for at each write rather than held across frames: asking for it to change it is
// what tells the physics that the block has moved.
engine::Routine BlockFast::MoveBlock() {
    for (;;) {
        moveDuration_ = drawOrLow(drawRange, 0.3f, 0.6f, "BlockFast");
        for (int leg = 0; leg < 2; ++leg) {
            const engine::Vec3 from = leg == 0 ? startPosition : endPosition;
            const engine::Vec3 to = leg == 0 ? endPosition : startPosition;
            float elapsed = 0.0f;
            while (elapsed < moveDuration_) {
                gameObject().transform().localPosition =
                    lerp(from, to, std::clamp(elapsed / moveDuration_, 0.0f, 1.0f));
                co_await engine::nextFrame();
                elapsed += engine::time::deltaTime();
            }
            gameObject().transform().localPosition = to;
            co_await engine::waitSeconds(1.0f);
        }
    }
}

}  // namespace game
