/*
 * Stores the points unchecked, marks the collider dirty on change and hands out copies as its
 * shape.
 */
#include "engine/physics/PolygonCollider2D.h"

namespace engine {

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    markDirty();
}

ColliderShape PolygonCollider2D::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::polygon;
    s.points = points_;
    return s;
}

}  // namespace engine
