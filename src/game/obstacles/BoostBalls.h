#pragma once
// A boost pad (on a trigger collider): a race marble that enters it leaves moving 15
// units per second to the left with no vertical speed, whatever its speed was.
#include "engine/core/Component.h"

namespace game {

class BoostBalls : public engine::Component {
public:
    void onTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
