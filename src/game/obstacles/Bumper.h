#pragma once
// A bumper that kicks: when a race marble's contact with it begins, the marble gets an
// extra `kick` units per second along the contact's normal (away from the bumper), on top
// of its bounce. Put it on the body of a round collider; `onKick` (the race's lights, when
// the race is drawn) is told of every kick.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class Bumper : public engine::Component {
public:
    static constexpr float kDefaultKick = 6.0f;
    float kick = kDefaultKick;  // units per second added along the normal
    std::function<void()> onKick;

    void onContactBegin(const engine::Contact2D& contact) override;
};

}  // namespace game
