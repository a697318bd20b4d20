#pragma once
// Keeps a name label `offset` away from its marble and upright, facing the camera, however
// the marble rolls (every frame tick).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class Camera;
}

namespace game {

class FloatingText : public engine::Component {
public:
    engine::ObjectRef target;
    engine::Vec3 offset{0.0f, 1.0f, 0.0f};
    engine::Camera* mainCamera = nullptr;

    void onFrame() override;
};

}  // namespace game
