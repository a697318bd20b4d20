#pragma once
// A line through a list of points (local units), solid from both sides. A list whose last
// point is an exact copy of the first is a closed loop. Segments shorter than the physics
// library's slop are skipped; fewer than two points make no shape.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    // True when the last point is an exact copy of the first (and there are at least 4).
    bool isClosed() const;
    ColliderShape shape() const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace engine
