/*
 * Works out a sprite's extent from its picture and pivot, then takes the object's placement into
 * account to give its world size and corners.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Vec2 SpriteRenderer::unscaledSize() const {
    if (!sprite || !sprite->picture || sprite->pixelsPerUnit <= 0.0f) return {0, 0};
    return {static_cast<float>(sprite->width()) / sprite->pixelsPerUnit,
            static_cast<float>(sprite->height()) / sprite->pixelsPerUnit};
}

Vec2 SpriteRenderer::size() const {
    // Absolute scales keep the size positive for a mirrored object.
    const Vec2 s = unscaledSize();
    const WorldPlacement p = placementOf(gameObject());
    return {s.x * std::fabs(p.scale.x), s.y * std::fabs(p.scale.y)};
}

void SpriteRenderer::corners(Vec2 out[4]) const {
    const Vec2 s = unscaledSize();
    const float px = sprite ? sprite->pivotX : 0.5f, py = sprite ? sprite->pivotY : 0.5f;
    // The pivot is measured from the picture's top-left corner (row 0 is the top row),
    // and world y grows upwards.
    const float left = -px * s.x, right = (1.0f - px) * s.x;
    // With pivotY 0.25 and a height of 4, top is 1 and bottom -3. flipX and flipY play no part in
    // these corners.
    const float top = py * s.y, bottom = -(1.0f - py) * s.y;
    const WorldPlacement p = placementOf(gameObject());
    out[0] = p.apply({left, top});
    out[1] = p.apply({right, top});
    out[2] = p.apply({right, bottom});
    out[3] = p.apply({left, bottom});
}

}  // namespace engine
