#pragma once
// A convex polygon of 3 to 8 points (local units, any winding; the physics takes their
// convex hull). Fewer than 3 distinct points make no shape and write one error line.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    ColliderShape shape() const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace engine
