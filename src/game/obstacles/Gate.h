#pragma once
// A gate that lets one marble through at a time: a bar across a narrow way, open (marbles
// pass through it) until a race marble has gone through it downwards, then shut for
// `closedTime` seconds, so that the marbles behind it wait and go on one after another.
// Only a marble leaving the bar's area below the bar (its own -y) has gone through; one
// that bounces back up has not.
//
// Put it on the object of the bar's one collider: open, the collider is a trigger; shut,
// it is solid. `onShut` (the drawing, where the race is drawn) is told of every change.
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Collider2D;
}

namespace game {

class Gate : public engine::Component {
public:
    static constexpr float kDefaultClosedTime = 0.6f;
    float closedTime = kDefaultClosedTime;  // seconds shut after each marble
    std::function<void(bool shut)> onShut;

    bool Shut() const { return shut_; }

    void onStart() override;
    void onFrame() override;
    void onTriggerLeave(engine::Collider2D& other) override;

private:
    void set(bool shut);
    engine::Collider2D* bar_ = nullptr;
    bool shut_ = false;
    float shutFor_ = 0.0f;  // seconds left shut
};

}  // namespace game
