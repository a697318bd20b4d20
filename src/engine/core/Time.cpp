/*
 * Works on the calling session's clock: beginFrame advances it, and the readers choose between the
 * frame's values and the fixed step's, depending on whether a physics tick has been entered and
 * not yet left.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/SessionState.h"

namespace engine::time {
namespace {
SessionState::Clock& clock() {
    return SessionState::current().clock;
}
}  // namespace

float timeScale() {
    return clock().scale;
}
void setTimeScale(float s) {
    // std::max returns its first argument when the comparison fails, so NaN also becomes 0.
    clock().scale = std::max(0.0f, s);
}
float deltaTime() {
    const SessionState::Clock& c = clock();
    return c.inPhysics ? kFixedStep : c.frameDelta;
}
float unscaledDeltaTime() {
    return clock().clockDelta;
}
double now() {
    const SessionState::Clock& c = clock();
    return c.inPhysics ? c.physicsNow : c.gameNow;
}
std::uint64_t frameCount() {
    return clock().frames;
}

void beginFrame(float clockSeconds) {
    SessionState::Clock& c = clock();
    c.clockDelta = std::max(0.0f, clockSeconds);
    // The cap applies after scaling: 0.2 clock seconds at scale 2 would be 0.4 but count as 0.333,
    // while clockDelta stays 0.2.
    c.frameDelta = std::min(c.clockDelta * c.scale, kMaxFrameTime);
    c.gameNow += c.frameDelta;
    ++c.frames;
}

void enterPhysicsTick(double stepEnd) {
    SessionState::Clock& c = clock();
    c.inPhysics = true;
    c.physicsNow = stepEnd;
}
void leavePhysicsTick() {
    clock().inPhysics = false;
}

void reset() {
    clock() = SessionState::Clock{};
}

}  // namespace engine::time
