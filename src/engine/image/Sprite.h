#pragma once
// A sprite: a drawable view of a whole picture. The renderer uploads the picture as a
// texture when it first draws it and again whenever picture->version() has moved on, so
// nothing here touches the graphics device.
#include <memory>

#include "engine/image/Picture.h"

namespace engine {

struct Sprite {
    // The pixels shown; the sprite's rectangle is the whole picture, (0, 0) to
    // (width, height).
    std::shared_ptr<Picture> picture;
    // The point of the rectangle that sits at the owner's position, as a fraction of the
    // rectangle's size (0.5, 0.5 is the centre).
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    // Pixels of the picture per world unit.
    float pixelsPerUnit = 100.0f;

    int width() const { return picture ? picture->width() : 0; }
    int height() const { return picture ? picture->height() : 0; }
};

// A sprite of the whole picture with its pivot at the centre, 100 pixels per unit.
inline std::shared_ptr<Sprite> makeSprite(std::shared_ptr<Picture> picture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->picture = std::move(picture);
    return sprite;
}

}  // namespace engine
