#pragma once
// White, anti-aliased shape textures made at the exact pixel size they are drawn at
// (round tiles, rounded panels, the ball shading and its shadow) and tinted when drawn.
// Filling a large shape from triangles costs the software renderer several times more
// than copying a texture of it, and these shapes repeat from frame to frame at the same
// few sizes. Bounded by the pixels held: the least recently used go first.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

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

class ShapeCache {
public:
    explicit ShapeCache(SDL_Renderer* renderer, std::size_t pixelLimit = 16u << 20)
        : renderer_(renderer), pixelLimit_(pixelLimit) {}
    ~ShapeCache();
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The texture of the shape at this size (a side below 1 gives null).
    SDL_Texture* get(ShapeKind kind, int width, int height, float radius = 0);
    std::size_t size() const { return entries_.size(); }
    std::size_t pixels() const { return pixels_; }
    void clear();

private:
    using Key = std::tuple<int, int, int, int>;  // kind, width, height, radius in half pixels
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUse = 0;
        std::size_t pixels = 0;
    };
    void evictFor(std::size_t incoming);

    SDL_Renderer* renderer_;
    std::size_t pixelLimit_;
    std::map<Key, Entry> entries_;
    std::size_t pixels_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace engine
