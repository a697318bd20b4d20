#pragma once
// Draws a filled shape in the world, in its object's local space (so it moves, turns
// and scales with the object): a circle, a thick polyline (open or closed) or a rounded
// rectangle centred on the object. Sizes are world units.
#include <vector>

#include "engine/image/Color.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class ShapeRenderer : public WorldDrawable {
public:
    enum class Kind { circle, polyline, roundedRect, ribbon };
    Kind kind = Kind::circle;
    Color fill{1, 1, 1, 1};

    // Circle.
    float radius = 0.5f;
    // A glossy circle looks like a ball: a soft shadow under it and a radial highlight.
    bool glossy = false;

    // Polyline: points in local space, line thickness in world units.
    std::vector<Vec2> points;
    float thickness = 0.1f;
    bool closed = false;

    // Ribbon: the polyline's points, `thickness` wide at the first and narrowing to nothing
    // at the last while its colour fades out (a trail).

    // Rounded rectangle: width, height and corner radius.
    float width = 1.0f;
    float height = 1.0f;
    float cornerRadius = 0.1f;

    // Builders for the usual set-ups.
    ShapeRenderer& setCircle(float r, Color colour, bool isGlossy = false);
    ShapeRenderer& setPolyline(std::vector<Vec2> pts, float lineThickness, Color colour,
                               bool isClosed = false);
    ShapeRenderer& setRoundedRect(float w, float h, float r, Color colour);
    ShapeRenderer& setRibbon(std::vector<Vec2> pts, float headThickness, Color colour);
};

}  // namespace engine
