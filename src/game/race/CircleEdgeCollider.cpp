/*
 * Steps an angle evenly round the origin to make a closed ring of points, and gives it to the
 * object's edge collider if there is one.
 */
#include "game/race/CircleEdgeCollider.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"

namespace game {

std::vector<engine::Vec2> CircleEdgeCollider::CirclePoints(int edgePointCount, float radius) {
    if (edgePointCount <= 0) return {};
    std::vector<engine::Vec2> points(static_cast<std::size_t>(edgePointCount) + 1);
    for (int i = 0; i <= edgePointCount; ++i) {
        float angle =
            static_cast<float>(i) * std::numbers::pi_v<float> * 2.0f / static_cast<float>(edgePointCount);
        points[static_cast<std::size_t>(i)] = {std::cos(angle) * radius, std::sin(angle) * radius};
    }
    // Rounding leaves the sine of a full turn slightly off zero, so the last point is copied to
    // close the ring without a gap.
    points.back() = points.front();
    return points;
}

void CircleEdgeCollider::onCreate() {
    GenerateColliderPoints();
}

void CircleEdgeCollider::GenerateColliderPoints() {
    if (auto* edge = gameObject().getComponent<engine::EdgeCollider2D>())
        edge->setPoints(CirclePoints(edgePointCount, radius));
}

}  // namespace game
