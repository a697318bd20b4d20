#pragma once
// Anti-aliased shape textures made at the exact pixel size they are drawn at (round tiles,
// rounded panels, the ball shading and its shadow), each in the colour it is drawn in.
// Filling a large shape from triangles costs the software renderer several times more
// than copying a texture of it, and these shapes repeat from frame to frame at the same
// few sizes and colours. The colour is made into the texture's pixels rather than laid on
// as the copy's colour and alpha modulation: the software renderer's blended copy with a
// modulation goes through its generic per-pixel path, about 3.5 times slower than a plain
// blended copy (a translucent 250 x 24 row: 75 us against 20 us), and the race's panels
// and rows are drawn that way every frame. Held in a TextureLru: bounded by the pixels
// held, the least recently used go first.
#include <SDL.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/image/Color.h"
#include "engine/render/TextureLru.h"

namespace engine {

enum class ShapeKind {
    disc,         // a filled circle inscribed in the square
    roundedRect,  // a rectangle with round corners of the given radius
    gloss,        // a ball's light and shade (white highlight, dark lower right), for over a disc
    shadow,       // a soft round shadow, fading out to the edge
};

// The shape's pixels, RGBA32 straight alpha, `width` x `height`, radius in pixels (for
// roundedRect). Exposed for tests.
std::vector<std::uint8_t> shapePixels(ShapeKind kind, int width, int height, float radius);
// `pixels` (RGBA32 straight alpha) in `tint`: each channel times the tint's, as the
// software renderer's colour and alpha modulation takes them.
void tintPixels(std::vector<std::uint8_t>& pixels, Color32 tint);

class ShapeCache {
public:
    explicit ShapeCache(SDL_Renderer* renderer, std::size_t pixelLimit = 16u << 20)
        : textures_(renderer, pixelLimit) {}
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The texture of the shape at this size in `tint` (a side below 1 gives null), to be
    // drawn unmodulated.
    SDL_Texture* get(ShapeKind kind, int width, int height, float radius = 0,
                     Color32 tint = {255, 255, 255, 255});
    std::size_t size() const { return textures_.size(); }
    std::size_t pixels() const { return textures_.pixels(); }
    void clear() { textures_.clear(); }

private:
    // kind, width, height, radius in half pixels, tint as 0xRRGGBBAA
    using Key = std::tuple<int, int, int, int, std::uint32_t>;
    TextureLru<Key> textures_;
};

}  // namespace engine
