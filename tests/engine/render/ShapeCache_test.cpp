#include "engine/render/ShapeCache.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Px {
    int r, g, b, a;
};

Px pixel(const std::vector<std::uint8_t>& p, int w, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST(ShapePixels, DiscIsOpaqueInsideClearOutsideAndSoftAtItsEdge) {
    const auto p = shapePixels(ShapeKind::disc, 100, 100, 0);
    EXPECT_EQ(pixel(p, 100, 50, 50).a, 255);
    EXPECT_EQ(pixel(p, 100, 0, 0).a, 0);
    EXPECT_EQ(pixel(p, 100, 99, 99).a, 0);
    // Along a diagonal the coverage falls from full to none over about a pixel.
    int partial = 0;
    for (int i = 0; i < 50; ++i) {
        const int a = pixel(p, 100, 50 + i, 50 + i).a;
        partial += a > 0 && a < 255;
    }
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 2);
    EXPECT_EQ(pixel(p, 100, 50, 50).r, 255);  // white: the tint gives the colour
}

TEST(ShapePixels, RoundedRectCutsOnlyItsCorners) {
    const auto p = shapePixels(ShapeKind::roundedRect, 200, 80, 30);
    EXPECT_EQ(pixel(p, 200, 1, 1).a, 0);  // corner cut away
    EXPECT_EQ(pixel(p, 200, 198, 78).a, 0);
    EXPECT_EQ(pixel(p, 200, 100, 0).a, 255);  // straight top edge reaches the border
    EXPECT_EQ(pixel(p, 200, 0, 40).a, 255);   // and so does the left one
    EXPECT_EQ(pixel(p, 200, 100, 40).a, 255);
    // A radius of zero is a plain rectangle.
    const auto square = shapePixels(ShapeKind::roundedRect, 10, 10, 0);
    EXPECT_EQ(pixel(square, 10, 0, 0).a, 255);
}

TEST(ShapePixels, GlossIsLitFromTheTopLeft) {
    const int n = 128;
    const auto p = shapePixels(ShapeKind::gloss, n, n, 0);
    const Px highlight = pixel(p, n, n * 32 / 100, n * 30 / 100);
    const Px shade = pixel(p, n, n * 78 / 100, n * 80 / 100);
    EXPECT_GT(highlight.r, 200);  // white light
    EXPECT_GT(highlight.a, 150);
    EXPECT_LT(shade.r, 40);  // dark shade
    EXPECT_GT(shade.a, 60);
    EXPECT_EQ(pixel(p, n, 0, 0).a, 0);  // nothing outside the ball
}

TEST(ShapeCache, ReusesTexturesAndStaysWithinItsPixelBound) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        ShapeCache cache(renderer, 100 * 100 * 2);
        SDL_Texture* a = cache.get(ShapeKind::disc, 100, 100);
        EXPECT_EQ(cache.get(ShapeKind::disc, 100, 100), a);
        EXPECT_NE(cache.get(ShapeKind::disc, 99, 99), a);
        EXPECT_EQ(cache.size(), 2u);
        cache.get(ShapeKind::disc, 100, 100);           // used most recently
        cache.get(ShapeKind::roundedRect, 80, 80, 10);  // pushes out the 99 x 99 one
        EXPECT_LE(cache.pixels(), 100u * 100u * 2u);
        EXPECT_EQ(cache.get(ShapeKind::disc, 100, 100), a);
        EXPECT_EQ(cache.get(ShapeKind::disc, 0, 10), nullptr);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace engine
