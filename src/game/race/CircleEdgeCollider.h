#pragma once
// The start cage's circular wall: `edgePointCount` straight segments on a circle of
// `radius` (local units) given to the edge collider on the same object, built when the
// object is created and again when a setting changes during the scene set-up.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class CircleEdgeCollider : public engine::Component {
public:
    int edgePointCount = 50;  // 3 to 100 in a set-up
    float radius = 1.0f;      // 0.1 to 10 in a set-up

    void onCreate() override;
    void GenerateColliderPoints();

    // The edgePointCount + 1 points, the last an exact copy of the first.
    static std::vector<engine::Vec2> CirclePoints(int edgePointCount, float radius);
};

}  // namespace game
