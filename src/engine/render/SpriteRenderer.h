#pragma once
// Draws a sprite in the world at its object's placement: the sprite's size in world
// units is its picture's pixels over its pixels per unit, times the object's scale;
// the sprite's pivot sits at the object's position. The tint multiplies the pixels.
#include <memory>

#include "engine/image/Color.h"
#include "engine/image/Sprite.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class SpriteRenderer : public WorldDrawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color tint{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    // Drawn as a ball: the picture cut to the circle that fits its size (turning with the
    // object), a soft shadow under it and a radial highlight over it (marbles).
    bool glossy = false;
    // How strongly a glossy ball's highlight and shade lie over its picture (0..1): a photo
    // wears less of them, so that it stays readable.
    float gloss = 1.0f;

    // World size before the object's scale (0 x 0 without a sprite or picture).
    Vec2 unscaledSize() const;
    // World size with the object's scale.
    Vec2 size() const;
    // The four corners in world space, clockwise on screen from the picture's top-left.
    void corners(Vec2 out[4]) const;
};

}  // namespace engine
