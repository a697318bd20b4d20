#include "game/obstacles/Trapdoor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

float Trapdoor::Openness(float t, float period, float openTime, float phase) {
    if (period <= 0.0f || openTime <= 0.0f) return 0.0f;
    openTime = std::min(openTime, period);
    float u = std::fmod(t + phase, period);
    if (u < 0.0f) u += period;
    const float opensAt = period - openTime;
    if (u < opensAt) return 0.0f;
    // Both swings fit in the open time: a short opening is a quick flap.
    const float swing = std::min(kSwingSeconds, 0.5f * openTime);
    const float sinceOpening = u - opensAt;
    const float untilShut = period - u;
    return std::clamp(std::min(sinceOpening, untilShut) / swing, 0.0f, 1.0f);
}

float Trapdoor::Angle(float t) const {
    // A door hinged on the left hangs down by turning clockwise (a negative angle).
    return Openness(t, period, openTime, phase) * (hingeRight ? kOpenAngle : -kOpenAngle);
}

void Trapdoor::onStart() {
    shutRotation_ = gameObject().transform().rotation;
    if (randomPhase) phase = drawOrLow(drawRange, 0.0f, period, "Trapdoor");
    gameObject().transform().rotation = shutRotation_ + Angle(0.0f);
}

void Trapdoor::onFrame() {
    elapsed_ += engine::time::deltaTime();
    gameObject().transform().rotation = shutRotation_ + Angle(elapsed_);
}

}  // namespace game
