#pragma once
// A bounce pad (on a trigger collider): a race marble that leaves it falls from then on
// with gravity scale 3 (replacing whatever it had, the favourite's included).
// Entering changes nothing.
#include "engine/core/Component.h"

namespace game {

class StopBounce : public engine::Component {
public:
    static constexpr float kGravityScale = 3.0f;
    void onTriggerLeave(engine::Collider2D& other) override;
};

}  // namespace game
