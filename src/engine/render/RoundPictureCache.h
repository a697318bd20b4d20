#pragma once
// Pictures shown round at a whole number of pixels across (a marble's photo on a standings
// row or a progress dot), each made once into a texture of that size in the colour it is
// drawn in, with the anti-aliased edge a disc mesh gives it. The software renderer draws a
// textured disc mesh triangle by triangle, each blended through a scratch surface of its
// own (144 triangles for one disc: about 0.35 ms for the race's 28 small photo discs a
// frame); one plain blended copy of a ready texture costs a few microseconds. The picture
// is averaged over each pixel's square, so it reads at least as well as the mesh's
// nearest-pixel sampling. Entries hold the picture weakly and know its version: a picture
// changed in place, or gone, is made again or released. Held in a TextureLru: bounded by
// the pixels held, the least recently used go first.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/image/Color.h"
#include "engine/image/Picture.h"
#include "engine/render/TextureLru.h"

namespace engine {

// The pixels of `picture` shown round `diameter` pixels across in `tint`, RGBA32 straight
// alpha, in a square of diameter + 2 pixels (the edge fades over the pixel either side of
// the circle). Exposed for tests.
std::vector<std::uint8_t> roundPicturePixels(const Picture& picture, int diameter, Color32 tint);

class RoundPictureCache {
public:
    explicit RoundPictureCache(SDL_Renderer* renderer, std::size_t pixelLimit = 4u << 20)
        : textures_(renderer, pixelLimit) {}
    RoundPictureCache(const RoundPictureCache&) = delete;
    RoundPictureCache& operator=(const RoundPictureCache&) = delete;

    // The texture of `picture` round at `diameter` pixels in `tint` (diameter + 2 pixels
    // square, to be drawn unmodulated); null for an empty picture or a diameter below 1.
    SDL_Texture* get(const std::shared_ptr<Picture>& picture, int diameter, Color32 tint);
    // Releases the textures of pictures that no longer exist.
    void prune();
    void clear() { textures_.clear(); }
    std::size_t size() const { return textures_.size(); }
    std::size_t pixels() const { return textures_.pixels(); }

private:
    // picture, diameter, tint as 0xRRGGBBAA
    using Key = std::tuple<const Picture*, int, std::uint32_t>;
    // What the texture was made from: the picture held weakly, and its version then.
    struct Source {
        std::weak_ptr<Picture> picture;
        std::uint64_t version = 0;
    };
    TextureLru<Key, Source> textures_;
};

}  // namespace engine
