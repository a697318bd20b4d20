#include "engine/render/RoundPictureCache.h"

#include <algorithm>
#include <cmath>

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

SDL_Texture* RoundPictureCache::get(const std::shared_ptr<Picture>& picture, int diameter, Color32 tint) {
    if (!picture || picture->empty() || diameter < 1) return nullptr;
    const Key key{picture.get(), diameter, packRgba(tint)};
    // Another picture at the same address, or this one changed since, is made again.
    if (const auto* entry = textures_.find(key);
        entry && entry->extra.picture.lock() == picture && entry->extra.version == picture->version())
        return entry->texture;
    const int side = diameter + 2;
    return textures_.add(key, side, side, roundPicturePixels(*picture, diameter, tint),
                         Source{picture, picture->version()});
}

void RoundPictureCache::prune() {
    textures_.eraseIf([](const Key&, const Source& source) { return source.picture.expired(); });
}

}  // namespace engine
