#pragma once
// A software renderer drawing into an ARGB8888 surface (the window target's format), with
// no window or video driver, and read-backs of what it drew or of a texture's pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace rendertest {

class SoftwareCanvas {
public:
    SoftwareCanvas(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareCanvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
    bool ok() const { return renderer != nullptr; }

    // Every pixel, as ARGB8888 values, row by row.
    std::vector<std::uint32_t> read() {
        SDL_RenderFlush(renderer);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(surface->w) *
                                       static_cast<std::size_t>(surface->h));
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(&out[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w)],
                        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch,
                        static_cast<std::size_t>(surface->w) * 4);
        return out;
    }
    // The texture's own pixels (copied without blending onto a cleared canvas), as RGBA32
    // bytes straight alpha.
    std::vector<std::uint8_t> texturePixels(SDL_Texture* texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        const SDL_Rect dst{0, 0, w, h};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_SetTextureBlendMode(texture, mode);
        const std::vector<std::uint32_t> all = read();
        std::vector<std::uint8_t> out;
        out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p =
                    all[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->w) +
                        static_cast<std::size_t>(x)];
                out.insert(out.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
            }
        return out;
    }
    // Fills the canvas with opaque pixels of a pattern that varies from pixel to pixel.
    void fillPattern(std::uint32_t seed) {
        SDL_RenderFlush(renderer);
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                std::uint32_t v = (static_cast<std::uint32_t>(x) * 73856093u) ^
                                  (static_cast<std::uint32_t>(y) * 19349663u) ^ (seed * 83492791u);
                v ^= v >> 13;
                v *= 0x5bd1e995u;
                row[x] = 0xFF000000u | (v & 0x00FFFFFFu);
            }
        }
    }
    // The largest difference of one colour channel between two read-backs.
    static int largestDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int most = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8) {
                const int d =
                    static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
                most = std::max(most, d < 0 ? -d : d);
            }
        return most;
    }

    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

}  // namespace rendertest
