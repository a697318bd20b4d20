#pragma once
// A fan that turns about its own z axis at a fixed rate: clockwise (a negative angle)
// when `rotateClockwise`, else anticlockwise.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class turnScript : public engine::Component {
public:
    float rotationSpeed = 350.0f;
    bool rotateClockwise = true;

    void onFrame() override;
    // A contact reported by a 3D physics engine began with `other`: a marble's is logged.
    // The 2D engine of the race never reports one, so this is inert in a race.
    void OnCollisionEnter(const engine::GameObject& other);
};

}  // namespace game
