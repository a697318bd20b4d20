#include "engine/physics/EdgeCollider2D.h"

namespace engine {

void EdgeCollider2D::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    markDirty();
}

bool EdgeCollider2D::isClosed() const {
    return points_.size() >= 4 && points_.front() == points_.back();
}

ColliderShape EdgeCollider2D::shape() const {
    // Each segment is its own two-sided edge, so a closed list needs nothing more: its
    // last segment already ends on the first point.
    ColliderShape s;
    s.kind = ColliderShape::Kind::edges;
    s.points = points_;
    return s;
}

}  // namespace engine
