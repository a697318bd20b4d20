#include "game/art/CourseArt.h"

#include <map>
#include <mutex>
#include <tuple>

#include "game/art/Paint.h"

namespace game::art {
namespace {

using engine::Color;

std::uint32_t colourKey(Color c) {
    return engine::packRgba(c.toColor32());
}

// Distance (in icon units, the tile's half height) to a chevron of two strokes meeting at
// (tipX, tipY), its arms reaching to (tipX + armX, tipY - armY) and (tipX + armX, tipY + armY).
float chevron(float u, float v, float tipX, float tipY, float armX, float armY, float halfWidth) {
    return std::min(paint::segment(u, v, tipX, tipY, tipX + armX, tipY - armY, halfWidth),
                    paint::segment(u, v, tipX, tipY, tipX + armX, tipY + armY, halfWidth));
}

// A ring of radius `r` and half width `hw` round (cx, cy).
float ring(float u, float v, float cx, float cy, float r, float hw) {
    return std::fabs(std::hypot(u - cx, v - cy) - r) - hw;
}

// The icon's signed distance at (u, v), in units of the tile's half height, y down, with
// (0, 0) at the middle of the icon's cell; `scale` is pixels per unit.
float iconDistance(PadIcon kind, float u, float v, float scale) {
    float d = 1e9f;
    switch (kind) {
        case PadIcon::boost:
            // Two arrows pointing left, the way the pad flings: the speed icon.
            d = std::min(chevron(u, v, -0.55f, 0.0f, 0.42f, 0.55f, 0.12f),
                         chevron(u, v, 0.05f, 0.0f, 0.42f, 0.55f, 0.12f));
            // Speed streaks behind them.
            d = std::min(d, paint::segment(u, v, 0.65f, -0.3f, 1.05f, -0.3f, 0.05f));
            d = std::min(d, paint::segment(u, v, 0.75f, 0.3f, 1.05f, 0.3f, 0.05f));
            break;
        case PadIcon::lightGravity:
            // A light ball falling gently: a ring over one falling arrow.
            d = std::min(ring(u, v, 0.0f, -0.3f, 0.26f, 0.07f),
                         chevron(v, u, 0.55f, 0.0f, -0.3f, 0.38f, 0.09f));
            break;
        case PadIcon::heavyGravity:
            // A kettlebell (a heavy ball under its handle), falling arrows either side.
            d = std::min(std::hypot(u, v - 0.18f) - 0.4f, ring(u, v, 0.0f, -0.36f, 0.22f, 0.08f));
            d = std::min(d, paint::roundedBox(u, v, 0.0f, 0.55f, 0.3f, 0.06f, 0.05f));
            for (float side : {-0.95f, 0.95f}) {
                d = std::min(d, chevron(v, u - side, 0.05f, 0.0f, -0.28f, 0.3f, 0.09f));
                d = std::min(d, chevron(v, u - side, 0.5f, 0.0f, -0.28f, 0.3f, 0.09f));
            }
            break;
    }
    return d * scale;
}

}  // namespace

std::shared_ptr<engine::Sprite> padTile(PadIcon kind, int width, int height, Color colour, Color icon) {
    // One cache for the process behind a lock, as the backdrops': races apart on worker
    // threads draw their pads from it too.
    static std::mutex mutex;
    using Key = std::tuple<int, int, int, std::uint32_t, std::uint32_t>;
    static std::map<Key, std::shared_ptr<engine::Sprite>> made;
    std::lock_guard lock(mutex);
    auto& slot = made[{static_cast<int>(kind), width, height, colourKey(colour), colourKey(icon)}];
    if (slot) return slot;

    const float w = static_cast<float>(std::max(4, width)), h = static_cast<float>(std::max(4, height));
    const float corner = h * 0.3f, rim = std::max(2.0f, h * 0.07f);
    const Color light = paint::mix(colour, Color{1, 1, 1, 1}, 0.28f);
    const Color dark = paint::mix(colour, Color{0, 0, 0, 1}, 0.3f);
    const Color rimColour = paint::mix(colour, Color{1, 1, 1, 1}, 0.55f);
    // Square-ish cells, one icon each, spread evenly along the tile.
    const float scale = h * 0.5f;
    const int cells = std::max(1, static_cast<int>(w / (h * 1.5f)));
    const float cell = w / static_cast<float>(cells);
    slot = paint::paintSprite(static_cast<int>(w), static_cast<int>(h), [&](float x, float y) {
        const float edge =
            paint::roundedBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 0.5f, h * 0.5f - 0.5f, corner);
        const float inside = paint::coverage(edge);
        if (inside <= 0.0f) return Color{colour.r, colour.g, colour.b, 0.0f};
        Color c = paint::mix(light, dark, paint::smoothstep(0.0f, 1.0f, y / h));
        c = paint::over(c, rimColour, inside - paint::coverage(edge + rim));
        const float cx = (std::floor(x / cell) + 0.5f) * cell;
        const float u = (x - cx) / scale, v = (y - h * 0.5f) / scale;
        const float d = iconDistance(kind, u, v, scale);
        // A soft shadow under the icon lifts it off the tile.
        const float sd = iconDistance(kind, u - 1.5f / scale, v - 2.0f / scale, scale);
        c = paint::over(c, Color{0, 0, 0, 0.35f}, paint::coverage(sd - 1.0f));
        c = paint::over(c, icon, paint::coverage(d));
        c.a = inside * 0.92f;
        return c;
    });
    return slot;
}

}  // namespace game::art
