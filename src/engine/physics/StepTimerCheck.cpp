#include "engine/physics/StepTimerCheck.h"

#include <box2d/box2d.h>

#include <chrono>

#include "engine/core/Log.h"

namespace engine::physics {

namespace {
// True when every step of a one-body world for a while reads a zero profile. The library's
// own timer reads a clock of microseconds, so one short step can read zero with it too;
// steps for a fifth of a millisecond cannot all do so.
bool profileReadsZero() {
    b2World world({0.0f, -9.81f});
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    do {
        world.Step(1.0f / 60.0f, 8, 3);
        if (world.GetProfile().step != 0.0f) return false;
    } while (std::chrono::steady_clock::now() < until);
    return true;
}
}  // namespace

bool stepTimerSilenced() {
    static const bool silenced = [] {
        const bool zero = profileReadsZero();
        if (!zero)
            log::error(
                "physics: the library's step timer is in use (this program does not link its own "
                "timer, which reads no clock): races are the same but slower");
        return zero;
    }();
    return silenced;
}

}  // namespace engine::physics
