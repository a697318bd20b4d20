#pragma once
// A bounce pad (on a trigger collider): a race marble that leaves it falls from then on
// with gravity scale 1.1 (replacing whatever it had, the favourite's included).
// Entering changes nothing.
#include "engine/core/Component.h"

namespace game {

class StartBounce : public engine::Component {
public:
    static constexpr float kGravityScale = 1.1f;
    void onTriggerLeave(engine::Collider2D& other) override;
};

}  // namespace game
