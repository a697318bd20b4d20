/*
 * Describes a rectangle as four local corners, marked dirty on resize.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::setSize(Vec2 size) {
    size_ = size;
    markDirty();
}

ColliderShape BoxCollider2D::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::polygon;
    // Size (2, 1) gives corners from (-1, -0.5) to (1, 0.5).
    float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
    s.points = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    return s;
}

}  // namespace engine
