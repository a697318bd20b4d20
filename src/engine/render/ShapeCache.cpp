/*
 * Computes shapes pixel by pixel on the CPU and keeps them as textures. On a miss, ShapeCache::get
 * runs shapePixels for the untinted shape, then tintPixels over the same buffer, then hands the
 * result to the TextureLru, which owns the texture. A hit skips all three steps, so whatever
 * alters the pixels has to be part of the key.
 */
#include "engine/render/ShapeCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rises from 0 at e0 to 1 at e1 with a flat slope at both ends; e0 and e1 must differ, as their
// difference is the divisor.
float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Rgba {
    float r, g, b, a;
};

// Light from the top left: a broad soft highlight, a small bright spot inside it, and
// shade that deepens towards the lower right rim. `u`, `v` run from -1 to 1 across the
// ball; `r` is the distance from its centre in the same units.
Rgba glossAt(float u, float v, float r) {
    const float du = u + 0.36f, dv = v + 0.40f;
    const float broad = std::exp(-(du * du + dv * dv) / 0.22f) * 0.55f;
    const float su = u + 0.30f, sv = v + 0.36f;
    const float spot = std::exp(-(su * su + sv * sv) / 0.012f) * 0.85f;
    const float light = std::min(1.0f, broad + spot);
    const float ru = u + 0.30f, rv = v + 0.35f;  // away from the light it darkens
    const float dark =
        smoothstep(0.55f, 1.25f, std::sqrt(ru * ru + rv * rv)) * 0.55f + smoothstep(0.80f, 1.0f, r) * 0.20f;
    // White light over black shade, as one straight-alpha colour.
    const float a = std::clamp(light + dark * (1.0f - light), 0.0f, 1.0f);
    // Blending this one colour equals laying the shade first and the light over it. With light 0.5
    // and dark 0.4, a is 0.7 and white 0.714, so a background B becomes 0.5 + 0.3 B, the same as
    // 0.5 + 0.5 * (0.6 B).
    const float white = a > 0 ? light / a : 0.0f;
    return {white, white, white, a};
}

}  // namespace

std::vector<std::uint8_t> shapePixels(ShapeKind kind, int width, int height, float radius) {
    // Sides of at least 1 keep `half` at 0.5 or more, so the divisions by it below are defined.
    width = std::max(1, width), height = std::max(1, height);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float half = std::min(w, h) * 0.5f;
    const float rad = std::clamp(radius, 0.0f, half);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            Rgba c{1, 1, 1, 0};
            if (kind == ShapeKind::roundedRect) {
                // Distance outside the shape (negative inside); one pixel of coverage ramp.
                const float qx = std::fabs(px - w * 0.5f) - (w * 0.5f - rad);
                const float qy = std::fabs(py - h * 0.5f) - (h * 0.5f - rad);
                const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
                // In a 10 x 10 tile of radius 2, the corner pixel has qx = qy = 1.5, so outside is
                // 2.12 - 2 = 0.12 and alpha 0.38, stored as 97. The min term counts only when both
                // qx and qy are negative, deep inside.
                const float outside = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
                c.a = std::clamp(0.5f - outside, 0.0f, 1.0f);
            } else {
                const float dx = px - w * 0.5f, dy = py - h * 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float coverage = std::clamp(half - d + 0.5f, 0.0f, 1.0f);
                const float u = dx / half, v = dy / half, r = d / half;
                if (kind == ShapeKind::disc) {
                    c.a = coverage;
                } else if (kind == ShapeKind::gloss) {
                    c = glossAt(u, v, r);
                    c.a *= coverage;
                } else {
                    // Alpha is 0.5 up to r = 0.55, 0.25 at r = 0.775 and 0 from the rim on, so no
                    // coverage factor is needed.
                    c = {0, 0, 0, (1.0f - smoothstep(0.55f, 1.0f, r)) * 0.5f};
                }
            }
            std::uint8_t* p = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                   4];
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
            p[3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
        }
    return out;
}

void tintPixels(std::vector<std::uint8_t>& pixels, Color32 tint) {
    if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return;
    const unsigned k[4] = {tint.r, tint.g, tint.b, tint.a};
    // The division truncates: 200 under a tint channel of 128 gives 100.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            pixels[i + c] = static_cast<std::uint8_t>(static_cast<unsigned>(pixels[i + c]) * k[c] / 255u);
}

SDL_Texture* ShapeCache::get(ShapeKind kind, int width, int height, float radius, Color32 tint) {
    if (width < 1 || height < 1) return nullptr;
    // Radii are rounded to half pixels so that near-equal ones share a texture: 2.3 and 2.6 both
    // give key 5. Other kinds ignore the radius, and a fixed 0 keeps it from splitting their
    // entries.
    const int radiusKey = kind == ShapeKind::roundedRect ? static_cast<int>(std::lround(radius * 2)) : 0;
    const Key key{static_cast<int>(kind), width, height, radiusKey, packRgba(tint)};
    if (const auto* entry = textures_.find(key)) return entry->texture;
    // Drawn from the rounded radius (2.5 for key 5), not the one passed in, so the pixels don't
    // depend on which caller came first.
    std::vector<std::uint8_t> data = shapePixels(kind, width, height, static_cast<float>(radiusKey) * 0.5f);
    tintPixels(data, tint);
    return textures_.add(key, width, height, data);
}

}  // namespace engine
