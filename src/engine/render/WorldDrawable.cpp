/*
 * Keeps every drawable registered in worldcomponents from construction to destruction, and folds
 * an object's parent chain into one placement that takes local points to world space.
 */
#include "engine/render/WorldDrawable.h"

#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/render/WorldComponents.h"

namespace engine {

WorldDrawable::WorldDrawable() {
    skipTicks();
    worldcomponents::add(*this);
}

WorldDrawable::~WorldDrawable() {
    worldcomponents::remove(*this);
}

// Scales, then rotates, then moves: with scale (2, 1), rotation 90 and position (5, 0), local (1,
// 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vec2 WorldPlacement::apply(Vec2 local) const {
    const float rad = rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float x = local.x * scale.x, y = local.y * scale.y;
    return {position.x + x * c - y * s, position.y + x * s + y * c};
}

WorldPlacement placementOf(const GameObject& object) {
    WorldPlacement placement;
    const Vec3 p = object.worldPosition();
    placement.position = {p.x, p.y};
    for (const GameObject* o = &object; o; o = o->parent()) {
        placement.rotation += o->transform().rotation;
        placement.scale.x *= o->transform().localScale.x;
        placement.scale.y *= o->transform().localScale.y;
    }
    return placement;
}

}  // namespace engine
