// Draws the game's desktop icon with its own art: three tinted marbles on the night
// backdrop inside a rounded square, written as a PNG. Run by the build, so no binary
// picture lives in the repository.
//
// Usage: marble-race-icon OUTPUT.png [SIZE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/image/ImageCodec.h"
#include "engine/image/Picture.h"
#include "game/art/Sprites.h"
#include "game/art/Theme.h"

namespace {

using engine::Color;

// Straight-alpha "over" of `top` onto the pixel at (x, y).
void blend(engine::Picture& picture, int x, int y, Color top) {
    if (top.a <= 0.0f) return;
    const Color under = picture.getPixel(x, y).toColor();
    const float a = top.a + under.a * (1.0f - top.a);
    auto channel = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    picture.setPixel(
        x, y,
        Color{channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), a}.toColor32());
}

// Coverage of a rounded square of side `size` with corner `radius` at pixel centre (x, y).
float roundedSquareCoverage(float x, float y, float size, float radius) {
    const float cx = std::clamp(x, radius, size - radius);
    const float cy = std::clamp(y, radius, size - radius);
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
}

void drawMarble(engine::Picture& icon, const engine::Picture& disc, float cx, float cy, float radius,
                Color tint) {
    const int x0 = std::max(0, static_cast<int>(cx - radius)),
              x1 = std::min(icon.width() - 1, static_cast<int>(cx + radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius)),
              y1 = std::min(icon.height() - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float u = (x + 0.5f - (cx - radius)) / (2 * radius);
            const float v = (y + 0.5f - (cy - radius)) / (2 * radius);
            // The disc is white shading: tinting multiplies it by the marble's colour.
            Color c = disc.sampleBilinear(u, v);
            blend(icon, x, y, Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a});
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    const int size = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 1024) : 256;
    const float s = static_cast<float>(size);
    engine::Picture icon(size, size, engine::PixelFormat::rgba32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float t = static_cast<float>(y) / s;
            const Color top = game::theme::backgroundTop, bottom = game::theme::background;
            Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                    top.b + (bottom.b - top.b) * t, roundedSquareCoverage(x + 0.5f, y + 0.5f, s, s * 0.2f)};
            icon.setPixel(x, y, c.toColor32());
        }
    const engine::Picture& disc = *game::art::marbleDisc()->picture;
    drawMarble(icon, disc, s * 0.30f, s * 0.40f, s * 0.19f, game::theme::secondary);
    drawMarble(icon, disc, s * 0.70f, s * 0.40f, s * 0.19f, game::theme::success);
    drawMarble(icon, disc, s * 0.50f, s * 0.63f, s * 0.25f, game::theme::accent);
    const auto png = engine::encodePng(icon);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        std::fprintf(stderr, "cannot write the icon to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
