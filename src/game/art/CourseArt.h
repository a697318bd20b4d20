#pragma once
// The course's procedural pictures: the pads as illustrated tiles. 100 pixels per world
// unit, pivot at the centre, like every sprite of the game.
#include <memory>

#include "engine/image/Color.h"
#include "engine/image/Sprite.h"

namespace game::art {

// What a pad does, shown by its icon: the boost's arrows pointing where it flings, the
// gravity pads' falling arrows with a light ring or a heavy weight.
enum class PadIcon { boost, lightGravity, heavyGravity };

// A tile of `width` x `height` pixels in `colour` (shaded top to bottom, a light rim), its
// icon drawn in `icon` and repeated along the tile. Shared per kind, size and colours.
std::shared_ptr<engine::Sprite> padTile(PadIcon kind, int width, int height, engine::Color colour,
                                        engine::Color icon);

}  // namespace game::art
