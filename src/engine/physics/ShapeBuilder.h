#pragma once
// Turns a collider's plain shape into the pieces the physics library can take: circles,
// convex polygons of 3 to 8 points and single edges, in body space (the object's world
// scale applied). Pieces the library cannot take (a radius of 0, a polygon without area,
// a segment shorter than the slop) are left out, with one error line for a shape that
// yields nothing.
#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

struct BuiltShape {
    enum class Kind { circle, polygon, edge };
    Kind kind = Kind::circle;
    std::vector<Vec2> points;  // circle: its centre; polygon: the hull; edge: two ends
    float radius = 0.0f;
};

// Shortest segment the physics library accepts between neighbouring points.
inline constexpr float kMinSegmentLength = 0.005f;

std::vector<BuiltShape> buildShapes(const ColliderShape& shape, Vec2 offset, Vec2 scale,
                                    const std::string& objectName);

}  // namespace engine
