#pragma once
// A floor that opens on a clock: a door hinged at one end that stays shut for
// `period - openTime` seconds, then swings down (a quarter turn about its hinge, over at
// most kSwingSeconds), hangs open and swings back up so that it is shut again when the
// period ends. `phase` is how far into its period the door is when the race starts; with
// `randomPhase` it is drawn from the race's stream instead, anywhere in the period.
//
// Put it on the hinge's object, whose child carries the door's kinematic body: turning
// the hinge swings the door, and the door shoves what lies in its way.
#include "engine/core/Component.h"
#include "game/obstacles/ObstacleRandom.h"

namespace game {

class Trapdoor : public engine::Component {
public:
    static constexpr float kSwingSeconds = 0.25f;
    static constexpr float kOpenAngle = 90.0f;  // degrees

    static constexpr float kDefaultPeriod = 4.0f;
    static constexpr float kDefaultOpenTime = 1.0f;

    float period = kDefaultPeriod;      // seconds of one shut-and-open cycle
    float openTime = kDefaultOpenTime;  // seconds of each period the door is not shut (< period)
    float phase = 0.0f;                 // seconds into the period at the start
    bool randomPhase = false;
    bool hingeRight = false;  // the hinge at the door's right end (it opens anticlockwise)
    FloatDraw drawRange;      // the race's stream (floatDrawFrom), for a random phase

    // How open the door is, 0 (shut) to 1 (hanging down), `t` seconds after the start.
    static float Openness(float t, float period, float openTime, float phase);
    // The hinge's turn from its shut place, in degrees, `t` seconds after the start.
    float Angle(float t) const;

    void onStart() override;
    void onFrame() override;

private:
    float shutRotation_ = 0.0f;
    float elapsed_ = 0.0f;
};

}  // namespace game
