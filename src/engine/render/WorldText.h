#pragma once
// A text label in the world (marble names): centred horizontally on its object, its
// bottom edge `offset` world units above the object's position, `size` world units tall.
// Drawn above sprites and shapes of a lower sorting order.
#include <string>

#include "engine/image/Color.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class WorldText : public WorldDrawable {
public:
    WorldText() { sortingOrder = 100; }
    std::string text;
    float size = 0.3f;
    Color color{1, 1, 1, 1};
    float offset = 0.35f;
    bool bold = true;
    // A dark outline-like shadow keeps the text readable over any colour.
    bool shadow = true;

    // The point the text's bottom centre sits at, in world space.
    Vec2 anchor() const;
};

}  // namespace engine
