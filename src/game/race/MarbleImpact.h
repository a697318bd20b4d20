#pragma once
// On the race marble: when a contact begins, tells `clicks` by how much the marble's speed
// changed in that physics step (how hard it hit). Of two marbles meeting, only the one
// created first reports, so a knock clicks once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class MarbleClicks;

class MarbleImpact : public engine::Component {
public:
    MarbleClicks* clicks = nullptr;

    void onPhysicsTick() override;
    void onContactBegin(const engine::Contact2D& contact) override;

private:
    engine::Vec2 velocityBeforeStep_;
};

}  // namespace game
