#pragma once
// The marble tile template: the round list entry that shows one marble on the roster
// screen (and the collection screen). Its tree:
//
//   MarbleTile        RectTransform (kMarbleTileCell, clipping its children), MarbleController
//     selectedBorder  a ring around the marble; hidden when the tile starts
//     ImageChild      Image, circle, glossy: the marble look rule tints it and gives it
//                     the marble's picture
//     nameLabel       TextLabel under the marble, showing the tile's own object name
//
// The screen that copies the template names the copy after its marble and attaches the
// press handler.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace game {

// The grid cell of one tile: the marble disc and its name label under it.
inline constexpr float kMarbleTileDisc = 200.0f;
// Wide enough for a "Chance 100 %" badge at the small size with room between the badges
// of neighbours; three still fit across the play screen's roster.
inline constexpr engine::Vec2 kMarbleTileCell{280.0f, 290.0f};

// Shows the name of the label's parent object (the tile): a tile is named after its
// marble only after the copy is made, before it starts, and keeps that name; so the label
// takes it once, when it starts, and a large roster's tiles cost nothing in later frames.
class TileNameLabel : public engine::Component {
public:
    void onStart() override;
};

engine::Template MarbleTileTemplate();

}  // namespace game
