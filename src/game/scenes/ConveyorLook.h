#pragma once
// The moving marks on a conveyor's belt: chevrons that travel along its face at the belt's
// speed and come round again at the far end, so that the eye sees which way and how fast
// it carries. Only drawing; only a race that is drawn has one.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class ConveyorLook : public engine::Component {
public:
    float speed = 0.0f;                      // units per second along the object's x
    float span = 1.0f;                       // the marks run over [-span / 2, span / 2]
    std::vector<engine::GameObject*> marks;  // evenly spaced over the span

    void onFrame() override;

private:
    float travelled_ = 0.0f;
};

}  // namespace game
