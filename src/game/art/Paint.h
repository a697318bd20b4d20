#pragma once
// The small tools that the procedural pictures are painted with: each pixel's colour is a
// function of its centre, so edges are anti-aliased by distance rather than drawn twice.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/image/Color.h"
#include "engine/image/Picture.h"
#include "engine/image/Sprite.h"

namespace game::art::paint {

inline float smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline engine::Color mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// `top` laid over `under` with coverage `t` (0..1) times top's own alpha.
inline engine::Color over(engine::Color under, engine::Color top, float t) {
    const float a = std::clamp(t, 0.0f, 1.0f) * top.a;
    const float outA = a + under.a * (1.0f - a);
    if (outA <= 0.0f) return {0, 0, 0, 0};
    auto ch = [&](float u, float v) { return (v * a + u * under.a * (1.0f - a)) / outA; };
    return {ch(under.r, top.r), ch(under.g, top.g), ch(under.b, top.b), outA};
}

// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is `d`.
inline float coverage(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Signed distance from (x, y) to a segment from (ax, ay) to (bx, by) drawn `halfWidth` thick.
inline float segment(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const float ex = px - dx * t, ey = py - dy * t;
    return std::sqrt(ex * ex + ey * ey) - halfWidth;
}

// Signed distance to a rectangle of half sizes (hx, hy) centred on (cx, cy), corners of radius r.
inline float roundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A picture of `width` x `height` whose every pixel is `shade(x, y)` at its centre.
template <class Shade>
std::shared_ptr<engine::Sprite> paintSprite(int width, int height, Shade shade) {
    auto picture = std::make_shared<engine::Picture>(std::max(1, width), std::max(1, height),
                                                     engine::PixelFormat::rgba32);
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            picture->setPixel(x, y,
                              shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f).toColor32());
    picture->finish();
    return engine::makeSprite(std::move(picture));
}

}  // namespace game::art::paint
