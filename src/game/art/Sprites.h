#pragma once
// The game's procedural pictures (no image files ship with the game). Each returns a
// sprite over a fresh or shared picture: 100 pixels per world unit, pivot at the centre.
#include <memory>

#include "engine/image/Color.h"
#include "engine/image/Sprite.h"

namespace game::art {

// A 256 x 256 white ball lit from the top left (shading, a specular spot, an
// anti-aliased edge, transparent outside). Tinting it gives a marble of that colour.
// Shared: the same picture every call.
std::shared_ptr<engine::Sprite> marbleDisc();

// A soft round shadow (black, fading out), 128 x 128. Shared.
std::shared_ptr<engine::Sprite> softShadow();

// A white rounded rectangle of `width` x `height` pixels with corners of `radius`
// pixels and an anti-aliased edge; tint it for panels drawn as sprites.
std::shared_ptr<engine::Sprite> roundedPanel(int width, int height, int radius);

// A vertical gradient from `top` to `bottom`, 8 x `height` pixels (stretched to fill a
// backdrop it stays smooth).
std::shared_ptr<engine::Sprite> verticalGradient(engine::Color top, engine::Color bottom, int height = 256);

// A chequered band of `columns` x `rows` squares of `cell` pixels (the finish line).
std::shared_ptr<engine::Sprite> checkerboard(int columns, int rows, int cell, engine::Color a,
                                             engine::Color b);

// The lobby and race backdrop: the theme's night-blue gradient with faint round
// sparkles, `width` x `height` pixels. Shared per size.
std::shared_ptr<engine::Sprite> backdrop(int width = 270, int height = 480);
// The same in a course's colours: a gradient from `top` to `bottom` with sparkles of
// `sparkle`. Shared per size and colours.
std::shared_ptr<engine::Sprite> backdrop(engine::Color top, engine::Color bottom, engine::Color sparkle,
                                         int width = 270, int height = 480);

}  // namespace game::art
