#pragma once
// A GIF decoder of our own for the first frame of a GIF87a or GIF89a file. The platform's
// image library crashes on some hostile GIF streams (a wild free, an out-of-bounds write in
// its LZW decoder), and pictures come from the player's gallery, so GIF never goes there.
//
// Every length is checked against the bytes at hand, every colour index against the colour
// table in force, every LZW code against the code table, and every pixel write against the
// frame, so no input can make it read or write out of bounds.
#include <cstdint>
#include <span>

#include "engine/image/Picture.h"

namespace engine {

// Decodes the first frame of the GIF held in `bytes` into `into`.
//
// The picture has the size of the frame (not of the logical screen), row 0 on top, with
// interlaced frames put back in row order. Colours come from the frame's local colour
// table when it has one, else from the global one. When a Graphic Control Extension before
// the frame names a transparent colour, the picture is rgba32 and that colour's pixels have
// alpha 0 (the others 255); otherwise it is rgb24. The mip chain flag of `into` is kept and
// it is finished (version bumped).
//
// Returns false and leaves `into` exactly as it was when the bytes are malformed: not a GIF,
// cut short anywhere up to the end of the first frame's data, a stray byte between blocks,
// no frame, a frame of no pixels or beyond maxImageSide / maxImagePixels, no colour table,
// an LZW minimum code size outside 2..8, a code that is not yet in the code table, a colour
// index outside the colour table, or a frame whose data gives more or fewer pixels than the
// frame holds. Data after the first frame is not looked at.
bool decodeGif(std::span<const std::uint8_t> bytes, Picture& into);

}  // namespace engine
