#pragma once
// Game time: clock time scaled by the time scale, both of the session the calling thread
// runs (SessionState): two sessions on two threads keep two clocks.
//
// The scale starts at 1 and is never reset by a scene change (a race sets it and the
// lobby keeps running faster afterwards, as players of the original phone game expect).
// The frame loop advances these values; components only read them.
#include <cstdint>

namespace engine::time {

inline constexpr float kFixedStep = 0.02f;      // game seconds per physics tick
inline constexpr float kMaxFrameTime = 0.333f;  // a frame's game time is capped here
inline constexpr int kMaxStepsPerFrame = 8;

float timeScale();
void setTimeScale(float scale);  // clamped to >= 0

// The current frame's game time (inside a physics tick: the fixed step).
float deltaTime();
// The current frame's clock time, unscaled.
float unscaledDeltaTime();
// Game seconds since the session began running frames. Inside a physics tick (and the
// delivery of its contact events) this is the time at the end of that fixed step, so
// that every step of a frame sees its own time.
double now();
// Number of frames begun so far.
std::uint64_t frameCount();

// Frame loop only.
void beginFrame(float clockSeconds);
// `stepEnd`: the game time at which the fixed step ends (at most the frame's time).
void enterPhysicsTick(double stepEnd);
void leavePhysicsTick();
// Back to the state of a new session: game time, the step and the frame count at 0, the
// time scale 1. A new session begins so; a test that steps time by hand without a session
// calls it itself.
void reset();

}  // namespace engine::time
