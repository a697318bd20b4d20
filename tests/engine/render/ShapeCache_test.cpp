#include "engine/render/ShapeCache.h"

#include <gtest/gtest.h>

#include <random>

#include "SoftwareCanvas.h"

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

ShapeKind anyKind(std::mt19937& random) {
    static const ShapeKind kinds[] = {ShapeKind::disc, ShapeKind::roundedRect, ShapeKind::gloss,
                                      ShapeKind::shadow};
    return kinds[random() % 4];
}

Color32 anyTint(std::mt19937& random) {
    // A few tints often (so entries are met again), any tint now and then.
    static const Color32 often[] = {{255, 255, 255, 255}, {52, 62, 106, 140}, {18, 22, 42, 184}};
    if (random() % 3 != 0) return often[random() % 3];
    return {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
            static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
}

// On a random sequence of shapes, sizes and tints, with a bound that makes the cache let
// go of entries as it goes, every texture handed out holds exactly the shape's pixels
// tinted by hand.
TEST(ShapeCache, TintedTexturesHoldTheShapeTintedByHand) {
    rendertest::SoftwareCanvas canvas(64, 64);
    ASSERT_TRUE(canvas.ok());
    ShapeCache cache(canvas.renderer, 40 * 40 * 3);
    std::mt19937 random(11);
    for (int step = 0; step < 300; ++step) {
        const ShapeKind kind = anyKind(random);
        const int w = 1 + static_cast<int>(random() % 6) * 8, h = 1 + static_cast<int>(random() % 6) * 8;
        const float radius = kind == ShapeKind::roundedRect ? static_cast<float>(random() % 12) : 0.0f;
        const Color32 tint = anyTint(random);
        SDL_Texture* texture = cache.get(kind, w, h, radius, tint);
        ASSERT_NE(texture, nullptr);
        std::vector<std::uint8_t> expected = shapePixels(kind, w, h, radius);
        tintPixels(expected, tint);
        ASSERT_EQ(canvas.texturePixels(texture), expected) << "step " << step;
        EXPECT_LE(cache.pixels(), 40u * 40u * 3u);
    }
}

// The tint made into the texture draws the pixels the copy's colour and alpha modulation
// of the white shape drew (to the rounding of the renderer's two blending paths).
TEST(ShapeCache, TintedCopyLooksLikeTheModulatedCopy) {
    rendertest::SoftwareCanvas canvas(96, 96);
    ASSERT_TRUE(canvas.ok());
    ShapeCache cache(canvas.renderer);
    std::mt19937 random(5);
    for (int step = 0; step < 40; ++step) {
        const ShapeKind kind = anyKind(random);
        const int w = 8 + static_cast<int>(random() % 80), h = 8 + static_cast<int>(random() % 80);
        const float radius = static_cast<float>(random() % 20);
        const Color32 tint = anyTint(random);
        const SDL_Rect dst{static_cast<int>(random() % 8), static_cast<int>(random() % 8), w, h};
        canvas.fillPattern(static_cast<std::uint32_t>(step));
        SDL_Texture* white = cache.get(kind, w, h, radius);
        SDL_SetTextureColorMod(white, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(white, tint.a);
        SDL_RenderCopy(canvas.renderer, white, nullptr, &dst);
        SDL_SetTextureColorMod(white, 255, 255, 255);
        SDL_SetTextureAlphaMod(white, 255);
        const std::vector<std::uint32_t> modulated = canvas.read();
        canvas.fillPattern(static_cast<std::uint32_t>(step));
        SDL_RenderCopy(canvas.renderer, cache.get(kind, w, h, radius, tint), nullptr, &dst);
        EXPECT_LE(rendertest::SoftwareCanvas::largestDifference(modulated, canvas.read()), 2)
            << "step " << step;
    }
}

}  // namespace
}  // namespace engine
