#pragma once
// Turning a picture upright according to its EXIF orientation.
#include "engine/image/Picture.h"

namespace engine {

// The picture as it should be shown for EXIF orientation 1..8:
// 1 as stored, 2 mirrored left-right, 3 turned 180 degrees, 4 mirrored top-bottom,
// 5 transposed (mirrored across the main diagonal), 6 turned 90 degrees clockwise,
// 7 transversed (mirrored across the other diagonal), 8 turned 90 degrees anticlockwise.
// Orientations 5 to 8 swap width and height. Other values return a copy unchanged.
// The result keeps the format and mip chain flag.
Picture orientedPicture(const Picture& stored, int orientation);

}  // namespace engine
