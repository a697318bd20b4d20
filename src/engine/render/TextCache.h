#pragma once
// Text drawn with SDL2_ttf: fonts opened per pixel size (regular and bold), and
// textures of rendered strings kept for reuse, each in the colour it is drawn in. A
// texture tinted when copied (colour and alpha modulation) takes the software renderer's
// generic per-pixel path, several times slower than a plain blended copy, and a race
// draws some sixty labels a frame in a handful of colours. The cache is bounded: past
// `limit` entries the ones used least recently are released.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace engine {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
};

class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string regularPath, std::string boldPath, std::size_t limit = 512);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Whether the regular font opens (at start-up: a missing font is fatal).
    bool fontAvailable();

    // The texture of `text` at `pixelSize` in `colour` (to be drawn unmodulated);
    // `wrapWidth` > 0 wraps lines at that many pixels; lines (wrapped or broken by '\n')
    // are aligned by `align` (TTF_WRAPPED_ALIGN_*). Empty text gives no texture.
    TextTexture get(const std::string& text, int pixelSize, bool bold, int wrapWidth = 0,
                    int align = TTF_WRAPPED_ALIGN_CENTER, SDL_Color colour = {255, 255, 255, 255});
    // The width and height `text` would take on one line.
    std::pair<int, int> measure(const std::string& text, int pixelSize, bool bold);
    // The font's line height at `pixelSize`.
    int lineHeight(int pixelSize, bool bold);

    void clear();
    std::size_t size() const { return entries_.size(); }
    std::uint64_t renders() const { return renders_; }

private:
    // text, size, bold, wrap width, alignment, colour as 0xRRGGBBAA
    using Key = std::tuple<std::string, int, bool, int, int, std::uint32_t>;
    struct Entry {
        TextTexture text;
        std::uint64_t lastUse = 0;
    };
    TTF_Font* font(int pixelSize, bool bold);
    // Makes the white text `surface` (32 bits a pixel) `colour`.
    static void tint(SDL_Surface* surface, SDL_Color colour);
    void evict();

    SDL_Renderer* renderer_;
    std::string regularPath_, boldPath_;
    std::size_t limit_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<Key, Entry> entries_;
    std::uint64_t clock_ = 0;
    std::uint64_t renders_ = 0;
    bool reportedFontError_ = false;
};

}  // namespace engine
