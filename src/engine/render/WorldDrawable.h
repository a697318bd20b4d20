#pragma once
// What the world pass of the renderer draws: sprites, shapes and world text share a
// sorting order (lower first; equal orders keep hierarchy order) and a placement taken
// from their object's transform chain.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class WorldDrawable : public Component {
public:
    WorldDrawable();
    ~WorldDrawable() override;
    int sortingOrder = 0;
};

// An object's placement in the world: position, rotation (degrees, counter-clockwise)
// and scale, each accumulated up the parent chain.
struct WorldPlacement {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};

    // A point given in the object's local space, in world space.
    Vec2 apply(Vec2 local) const;
};

WorldPlacement placementOf(const GameObject& object);

}  // namespace engine
