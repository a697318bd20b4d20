#pragma once
// Textures of pictures, uploaded the first time a picture is drawn and again whenever
// its version() has moved on. Entries hold the picture weakly: once the last owner lets
// go of a picture, its texture is released at the next prune().
//
// Textures are made in the format of the renderer's target (ARGB8888) and a picture with
// no pixel less than opaque is marked so: the software renderer copies a texture of the
// target's format without blending far faster than it converts and blends one of another
// format for every scaled copy, and the pixels come out the same.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/image/Picture.h"

namespace engine {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture showing `picture` as it is now; null for an empty picture or when the
    // device refuses the texture (one error line).
    SDL_Texture* get(const std::shared_ptr<Picture>& picture);
    // Whether the picture's texture (as last got) has only opaque pixels: it may be drawn
    // without blending when its tint is opaque too.
    bool opaque(const Picture& picture) const;
    // Releases the textures of pictures that no longer exist.
    void prune();
    void clear();

    std::size_t size() const { return entries_.size(); }
    // Number of uploads so far (first ones and refreshes).
    std::uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        std::weak_ptr<Picture> picture;
        std::uint64_t version = 0;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        PixelFormat format = PixelFormat::rgba32;
        bool opaque = false;
    };
    bool upload(Entry& entry, const Picture& picture);

    SDL_Renderer* renderer_;
    std::unordered_map<const Picture*, Entry> entries_;
    std::uint64_t uploads_ = 0;
    std::vector<std::uint8_t> converted_;  // the pixels of the upload under way, in the target's format
};

}  // namespace engine
