/*
 * Describes a circle by its radius alone; the collider's offset is not applied here.
 */
#include "engine/physics/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::setRadius(float radius) {
    radius_ = radius;
    markDirty();
}

ColliderShape CircleCollider2D::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::circle;
    s.radius = radius_;
    return s;
}

}  // namespace engine
