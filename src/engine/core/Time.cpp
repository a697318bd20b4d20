#include "engine/core/Time.h"

#include <algorithm>

namespace engine::time {
namespace {
float scale = 1.0f;
float frameDelta = 0.0f;
float clockDelta = 0.0f;
double gameNow = 0.0;
std::uint64_t frames = 0;
bool inPhysics = false;
double physicsNow = 0.0;
}  // namespace

float timeScale() {
    return scale;
}
void setTimeScale(float s) {
    scale = std::max(0.0f, s);
}
float deltaTime() {
    return inPhysics ? kFixedStep : frameDelta;
}
float unscaledDeltaTime() {
    return clockDelta;
}
double now() {
    return inPhysics ? physicsNow : gameNow;
}
std::uint64_t frameCount() {
    return frames;
}

void beginFrame(float clockSeconds) {
    clockDelta = std::max(0.0f, clockSeconds);
    frameDelta = std::min(clockDelta * scale, kMaxFrameTime);
    gameNow += frameDelta;
    ++frames;
}

void enterPhysicsTick(double stepEnd) {
    inPhysics = true;
    physicsNow = stepEnd;
}
void leavePhysicsTick() {
    inPhysics = false;
}

void reset() {
    scale = 1.0f;
    frameDelta = clockDelta = 0.0f;
    gameNow = 0.0;
    physicsNow = 0.0;
    frames = 0;
    inPhysics = false;
}

}  // namespace engine::time
