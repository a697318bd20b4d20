/*
 * Builds the upright picture by walking the destination pixel by pixel and working out which
 * stored pixel belongs there, so each destination pixel is written once and the source stays
 * untouched.
 */
#include "engine/image/Orientation.h"

#include <cstring>

namespace engine {

Picture orientedPicture(const Picture& stored, int orientation) {
    // Orientation 1, unknown values and empty pictures need no remapping, so past this point w and
    // h are at least 1.
    if (orientation < 2 || orientation > 8 || stored.empty()) return stored;
    const int w = stored.width();
    const int h = stored.height();
    const bool swaps = orientation >= 5;
    Picture shown(swaps ? h : w, swaps ? w : h, stored.format(), stored.hasMipChain());
    const int bpp = stored.bytesPerPixel();
    for (int y = 0; y < shown.height(); ++y) {
        std::uint8_t* out = shown.row(y).data();
        for (int x = 0; x < shown.width(); ++x) {
            // The stored pixel that is shown at (x, y).
            int sx = x;
            int sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    sy = y;
                    break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4:
                    sx = x;
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    // Example: a 3x2 picture becomes 2x3, and shown (0, 0) reads stored (0, 1), so
                    // the bottom-left corner moves to the top left, a clockwise quarter turn.
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
            }
            // Whole pixels are copied, so alpha, when present, travels with its colour.
            std::memcpy(out + static_cast<std::size_t>(x) * bpp,
                        stored.row(sy).data() + static_cast<std::size_t>(sx) * bpp, bpp);
        }
    }
    return shown;
}

}  // namespace engine
