#pragma once
// A conveyor: a stretch of floor that carries the marbles on it along at `speed` units per
// second (positive: towards its own +x along its top face, clockwise round it), by the
// friction of a moving surface rather than by pushing. It sets the surface speed of the
// colliders of its object when it starts; the body itself never moves.
#include "engine/core/Component.h"

namespace game {

class Conveyor : public engine::Component {
public:
    static constexpr float kDefaultSpeed = 3.0f;
    float speed = kDefaultSpeed;

    void onStart() override;
};

}  // namespace game
