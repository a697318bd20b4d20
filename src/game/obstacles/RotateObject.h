#pragma once
// A spinner that turns about its own z axis at `rotationSpeed` degrees per second
// (anticlockwise) and removes its object 3 s after it first becomes active.
#include "engine/core/Component.h"

namespace game {

class RotateObject : public engine::Component {
public:
    float rotationSpeed = 100.0f;

    void onStart() override;
    void onFrame() override;

private:
    engine::Routine DestroyAfterDelay();
};

}  // namespace game
