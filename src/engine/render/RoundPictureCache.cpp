#include "engine/render/RoundPictureCache.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::vector<std::uint8_t> roundPicturePixels(const Picture& picture, int diameter, Color32 tint) {
    if (picture.empty() || diameter < 1) return {};
    const int side = diameter + 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    const float radius = static_cast<float>(diameter) * 0.5f;
    const float centre = radius + 1.0f;
    // The picture's square spans the disc inside its fading edge, as a disc mesh maps it.
    const float spanPx = std::max(1.0f, 2.0f * radius - 1.0f);
    const int pw = picture.width(), ph = picture.height();
    // Each pixel averages an n x n grid of picture pixels over its square: enough to see
    // the whole picture when it is shrunk a few times, and a bounded cost when it is large.
    const int n =
        std::clamp(static_cast<int>(std::ceil(static_cast<float>(std::max(pw, ph)) / spanPx)), 1, 4);
    const float k[4] = {tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, tint.a / 255.0f};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre,
                        dy = static_cast<float>(y) + 0.5f - centre;
            const float coverage = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            // Premultiplied sums, so see-through picture pixels do not darken the average.
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const float sx = dx + (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - 0.5f;
                    const float sy = dy + (static_cast<float>(j) + 0.5f) / static_cast<float>(n) - 0.5f;
                    const float u = std::clamp(0.5f + sx / spanPx, 0.0f, 1.0f);
                    const float v = std::clamp(0.5f + sy / spanPx, 0.0f, 1.0f);
                    const int px = std::min(pw - 1, static_cast<int>(u * static_cast<float>(pw)));
                    const int py = std::min(ph - 1, static_cast<int>(v * static_cast<float>(ph)));
                    const Color32 c = picture.getPixel(px, py);
                    const float ca = c.a / 255.0f;
                    r += c.r * ca, g += c.g * ca, b += c.b * ca, a += ca;
                }
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                                    static_cast<std::size_t>(x)) *
                                   4];
            if (a > 0.0f) {
                p[0] = static_cast<std::uint8_t>(std::lround(r / a * k[0]));
                p[1] = static_cast<std::uint8_t>(std::lround(g / a * k[1]));
                p[2] = static_cast<std::uint8_t>(std::lround(b / a * k[2]));
            }
            const float alpha = a / static_cast<float>(n * n) * k[3] * coverage;
            p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    return out;
}

RoundPictureCache::~RoundPictureCache() {
    clear();
}

void RoundPictureCache::clear() {
    for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
    entries_.clear();
    pixels_ = 0;
}

void RoundPictureCache::drop(std::map<Key, Entry>::iterator it) {
    pixels_ -= it->second.pixels;
    SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
}

SDL_Texture* RoundPictureCache::get(const std::shared_ptr<Picture>& picture, int diameter, Color32 tint) {
    if (!picture || picture->empty() || diameter < 1) return nullptr;
    const std::uint32_t tintKey = static_cast<std::uint32_t>(tint.r) << 24 |
                                  static_cast<std::uint32_t>(tint.g) << 16 |
                                  static_cast<std::uint32_t>(tint.b) << 8 | tint.a;
    const Key key{picture.get(), diameter, tintKey};
    ++clock_;
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Another picture at the same address, or this one changed since: made again.
        if (it->second.picture.lock() == picture && it->second.version == picture->version()) {
            it->second.lastUse = clock_;
            return it->second.texture;
        }
        drop(it);
    }
    const int side = diameter + 2;
    const std::size_t pixels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    evictFor(pixels);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!texture) {
        log::error(std::string("Could not create a texture: ") + SDL_GetError());
        return nullptr;
    }
    const std::vector<std::uint8_t> data = roundPicturePixels(*picture, diameter, tint);
    std::vector<std::uint8_t> converted(data.size());
    if (SDL_ConvertPixels(side, side, SDL_PIXELFORMAT_RGBA32, data.data(), side * 4, SDL_PIXELFORMAT_ARGB8888,
                          converted.data(), side * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, converted.data(), side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entries_[key] = Entry{picture, picture->version(), texture, clock_, pixels};
    pixels_ += pixels;
    return texture;
}

void RoundPictureCache::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (it->second.picture.expired()) drop(it);
        it = next;
    }
}

void RoundPictureCache::evictFor(std::size_t incoming) {
    while (!entries_.empty() && pixels_ + incoming > pixelLimit_) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        drop(oldest);
    }
}

}  // namespace engine
