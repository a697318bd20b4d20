#include "game/art/Sprites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "game/art/Paint.h"
#include "game/art/Theme.h"

namespace game::art {

namespace {

using engine::Color;
using paint::mix;
using paint::smoothstep;

using paint::paintSprite;

}  // namespace

// The painted sprites below are made once for the process, by whichever thread asks first
// (the others wait for it), and never changed after: sessions on every thread share them.
std::shared_ptr<engine::Sprite> marbleDisc() {
    static const std::shared_ptr<engine::Sprite> sprite = paintSprite(256, 256, [](float x, float y) {
        const float u = x / 128.0f - 1.0f, v = y / 128.0f - 1.0f;  // -1..1, y down
        const float r = std::sqrt(u * u + v * v);
        const float alpha = 1.0f - smoothstep(1.0f - 1.5f / 128.0f, 1.0f, r);
        if (alpha <= 0.0f) return Color{1, 1, 1, 0};
        // The ball's surface normal; light comes from the top left and a little front.
        const float nz = std::sqrt(std::max(0.0f, 1.0f - r * r));
        const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
        const float diffuse = std::max(0.0f, u * lx + v * ly + nz * lz);
        float lum = 0.50f + 0.50f * diffuse;
        // Light bounced from the ground brightens the lower rim a little.
        lum += 0.10f * smoothstep(0.6f, 1.0f, r) * std::max(0.0f, v);
        // A small sharp specular spot and a broad sheen.
        const float hx = u + 0.36f, hy = v + 0.42f;
        const float spot = std::exp(-(hx * hx + hy * hy) / 0.010f);
        const float sheen = std::exp(-(hx * hx + hy * hy) / 0.10f) * 0.25f;
        lum = std::min(1.0f, lum + sheen);
        const float white = std::min(1.0f, lum + spot);
        return Color{white, white, white, alpha};
    });
    return sprite;
}

std::shared_ptr<engine::Sprite> softShadow() {
    static const std::shared_ptr<engine::Sprite> sprite = paintSprite(128, 128, [](float x, float y) {
        const float u = x / 64.0f - 1.0f, v = y / 64.0f - 1.0f;
        const float r = std::sqrt(u * u + v * v);
        return Color{0, 0, 0, (1.0f - smoothstep(0.35f, 1.0f, r)) * 0.6f};
    });
    return sprite;
}

std::shared_ptr<engine::Sprite> roundedPanel(int width, int height, int radius) {
    const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
    const float rad = std::clamp(static_cast<float>(radius), 0.0f, std::min(w, h) * 0.5f);
    return paintSprite(width, height, [=](float x, float y) {
        // Distance outside the rounded rectangle (negative inside), from the nearest
        // corner circle or straight edge.
        const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - rad);
        const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - rad);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        const float outside = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - rad;
        return Color{1, 1, 1, std::clamp(0.5f - outside, 0.0f, 1.0f)};
    });
}

std::shared_ptr<engine::Sprite> verticalGradient(Color top, Color bottom, int height) {
    const float h = static_cast<float>(std::max(1, height));
    return paintSprite(8, height,
                       [=](float, float y) { return mix(top, bottom, smoothstep(0.0f, 1.0f, y / h)); });
}

std::shared_ptr<engine::Sprite> checkerboard(int columns, int rows, int cell, Color a, Color b) {
    cell = std::max(1, cell);
    return paintSprite(std::max(1, columns) * cell, std::max(1, rows) * cell, [=](float x, float y) {
        const int cx = static_cast<int>(x) / cell, cy = static_cast<int>(y) / cell;
        return (cx + cy) % 2 == 0 ? a : b;
    });
}

std::shared_ptr<engine::Sprite> backdrop(int width, int height) {
    return backdrop(theme::backgroundTop, theme::background, theme::text, width, height);
}

std::shared_ptr<engine::Sprite> backdrop(Color top, Color bottom, Color sparkle, int width, int height) {
    // One cache for the process behind a lock: races run apart on worker threads build
    // their backdrops too, and a backdrop painted once serves every session.
    static std::mutex mutex;
    // Keyed by the colours' bytes: a course's theme gives the same backdrop every race.
    using Key = std::tuple<int, int, std::uint32_t, std::uint32_t, std::uint32_t>;
    static std::map<Key, std::shared_ptr<engine::Sprite>> made;
    auto bytes = [](Color c) { return engine::packRgba(c.toColor32()); };
    std::lock_guard lock(mutex);
    auto& slot = made[{width, height, bytes(top), bytes(bottom), bytes(sparkle)}];
    if (slot) return slot;
    const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
    // Fixed sparkle positions (a small hash of the index), so the backdrop is the same
    // every run.
    struct Dot {
        float x, y, r, a;
    };
    std::vector<Dot> dots;
    std::uint32_t s = 0x9e3779b9u;
    auto next = [&s] {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return static_cast<float>(s % 10000u) / 10000.0f;
    };
    for (int i = 0; i < 36; ++i)
        dots.push_back({next() * w, next() * h, 0.6f + next() * 1.6f, 0.05f + next() * 0.12f});
    // A sparkle's glow is exp(-d^2 / r^2) * a: beyond 4 r it is below 1e-7 and cannot
    // change a byte, so each pixel looks only at the sparkles near its row (an exp per
    // pixel and sparkle took most of the first frame's time).
    constexpr float reach = 4.0f;
    auto picture = std::make_shared<engine::Picture>(std::max(1, width), std::max(1, height),
                                                     engine::PixelFormat::rgba32);
    std::vector<const Dot*> near;
    for (int py = 0; py < picture->height(); ++py) {
        const float y = static_cast<float>(py) + 0.5f;
        const Color row = mix(top, bottom, smoothstep(0.0f, 1.0f, y / h));
        near.clear();
        for (const Dot& d : dots)
            if (std::abs(y - d.y) <= reach * d.r) near.push_back(&d);
        for (int px = 0; px < picture->width(); ++px) {
            const float x = static_cast<float>(px) + 0.5f;
            Color c = row;
            for (const Dot* d : near) {
                const float dx = x - d->x, dy = y - d->y;
                const float d2 = dx * dx + dy * dy, r2 = d->r * d->r;
                if (d2 > reach * reach * r2) continue;
                c = mix(c, sparkle, std::exp(-d2 / r2) * d->a);
            }
            c.a = 1.0f;
            picture->setPixel(px, py, c.toColor32());
        }
    }
    picture->finish();
    slot = engine::makeSprite(std::move(picture));
    return slot;
}

}  // namespace game::art
