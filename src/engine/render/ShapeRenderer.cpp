/*
 * Each setter switches the kind and overwrites the fields that kind needs, leaving the others as
 * they were, and returns the object so that calls can be chained.
 */
#include "engine/render/ShapeRenderer.h"

namespace engine {

ShapeRenderer& ShapeRenderer::setCircle(float r, Color colour, bool isGlossy) {
    kind = Kind::circle;
    radius = r;
    fill = colour;
    glossy = isGlossy;
    return *this;
}

ShapeRenderer& ShapeRenderer::setPolyline(std::vector<Vec2> pts, float lineThickness, Color colour,
                                          bool isClosed) {
    kind = Kind::polyline;
    points = std::move(pts);
    thickness = lineThickness;
    fill = colour;
    closed = isClosed;
    return *this;
}

ShapeRenderer& ShapeRenderer::setRoundedRect(float w, float h, float r, Color colour) {
    kind = Kind::roundedRect;
    width = w;
    height = h;
    cornerRadius = r;
    fill = colour;
    return *this;
}

ShapeRenderer& ShapeRenderer::setRibbon(std::vector<Vec2> pts, float headThickness, Color colour) {
    kind = Kind::ribbon;
    points = std::move(pts);
    thickness = headThickness;
    fill = colour;
    // Polyline and ribbon share points, thickness and closed, so an earlier closed polyline would
    // otherwise leave its flag on the ribbon.
    closed = false;
    return *this;
}

}  // namespace engine
