#pragma once
// The marble look rule: how a view of a marble (a marble tile) shows a Marble record.
// Every view that shows a marble carries its picture on a direct child named
// "ImageChild" with an engine::Image; the rule tints that image with the marble's colour
// and gives it the marble's picture, or none.
#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/image/Sprite.h"
#include "game/store/Marble.h"

namespace game {

// Name of the direct child that carries a view's image.
inline constexpr std::string_view kImageChild = "ImageChild";

// Whether the look rule writes its information line when it applies a picture.
enum class PictureLine { write, omit };

// Applies `marble`'s look to `view`, in this order:
// 1. `marble.color` must parse as an HTML colour; else the error line
//    "Failed to parse color for marble: <colour>" and nothing changes;
// 2. the direct child "ImageChild" must exist; else "No child object found with the
//    specified name.";
// 3. that child must carry an engine::Image; else "No Image component found on child
//    object.";
// 4. the image's tint becomes the colour;
// 5. an empty picture text clears the sprite; otherwise (with PictureLine::write) the
//    information line "Setting sprite for marble: <name>" and the marble's disc at the
//    tiles' side (MarbleDisc): a decoded picture's disc becomes the sprite, text that does
//    not decode leaves the sprite as it was.
// Returns true when the tint was applied (steps 1 to 3 passed).
bool ApplyMarbleLook(const Marble& marble, engine::GameObject& view, PictureLine line = PictureLine::write);

// As above, with the marble's picture already decoded (by MarbleDisc, e.g. during
// a scene's asynchronous preparation): `decoded` stands in for the decode of step 5, null
// meaning the text did not decode.
bool ApplyMarbleLook(const Marble& marble, engine::GameObject& view, PictureLine line,
                     std::shared_ptr<engine::Sprite> decoded);

}  // namespace game
