/*
 * Checks generated sprites by reading single pixels at telling places, such as centres, corners
 * and edge midpoints, instead of comparing whole images. Row 0 is the top of a picture. For the
 * disc and the backdrop, a second call must also return the very same sprite pointer.
 */
#include "game/art/Sprites.h"

#include <gtest/gtest.h>

#include "game/art/Theme.h"

namespace game::art {
namespace {

// Ranges from 0 to 765 and ignores alpha; between greys, a difference of 100 is about 33 per
// channel.
int lum(engine::Color32 c) {
    return c.r + c.g + c.b;
}

TEST(Sprites, MarbleDiscIsAWhiteGlossyBallThatATintColours) {
    auto sprite = marbleDisc();
    ASSERT_NE(sprite, nullptr);
    const engine::Picture& p = *sprite->picture;
    EXPECT_EQ(p.width(), 256);
    EXPECT_EQ(p.height(), 256);
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
    EXPECT_EQ(p.getPixel(128, 128).a, 255);
    EXPECT_EQ(p.getPixel(0, 0).a, 0);
    EXPECT_EQ(p.getPixel(255, 128).a < 255, true);  // the rim is anti-aliased
    // Grey shades only, so the tint alone gives the colour.
    const engine::Color32 c = p.getPixel(150, 160);
    EXPECT_EQ(c.r, c.g);
    EXPECT_EQ(c.g, c.b);
    // Lit from the top left: brighter there than at the lower right.
    EXPECT_GT(lum(p.getPixel(85, 80)), lum(p.getPixel(190, 195)) + 100);
    EXPECT_EQ(marbleDisc(), sprite);
}

TEST(Sprites, RoundedPanelHasRoundCornersAndFullEdges) {
    auto sprite = roundedPanel(200, 100, 30);
    const engine::Picture& p = *sprite->picture;
    EXPECT_EQ(p.width(), 200);
    EXPECT_EQ(p.height(), 100);
    // With a corner radius of 30, this pixel lies about 40 from the arc's centre at (30, 30), so
    // it is outside the panel.
    EXPECT_EQ(p.getPixel(1, 1).a, 0);
    EXPECT_EQ(p.getPixel(100, 0).a, 255);
    EXPECT_EQ(p.getPixel(0, 50).a, 255);
    EXPECT_EQ(p.getPixel(100, 50), (engine::Color32{255, 255, 255, 255}));
}

TEST(Sprites, GradientAndCheckerboard) {
    auto g = verticalGradient({1, 0, 0, 1}, {0, 0, 1, 1}, 100);
    EXPECT_GT(g->picture->getPixel(4, 0).r, 250);
    EXPECT_GT(g->picture->getPixel(4, 99).b, 250);
    // Four by two cells of 10 pixels. A cell takes the first colour when column plus row is even:
    // (15, 5) is in cell (1, 0), so black, and (15, 15) is in cell (1, 1), so white.
    auto c = checkerboard(4, 2, 10, {1, 1, 1, 1}, {0, 0, 0, 1});
    EXPECT_EQ(c->picture->width(), 40);
    EXPECT_EQ(c->picture->height(), 20);
    EXPECT_EQ(c->picture->getPixel(5, 5).r, 255);
    EXPECT_EQ(c->picture->getPixel(15, 5).r, 0);
    EXPECT_EQ(c->picture->getPixel(15, 15).r, 255);
}

TEST(Sprites, BackdropUsesTheThemeAndIsShared) {
    auto b = backdrop(90, 160);
    EXPECT_EQ(backdrop(90, 160), b);
    const engine::Color32 top = theme::backgroundTop.toColor32(), bottom = theme::background.toColor32();
    // Away from sparkles the top and bottom rows are the theme's two backdrop colours.
    int topMatches = 0, bottomMatches = 0;
    for (int x = 0; x < 90; ++x) {
        engine::Color32 t = b->picture->getPixel(x, 0), u = b->picture->getPixel(x, 159);
        topMatches += std::abs(t.r - top.r) <= 2 && std::abs(t.b - top.b) <= 2;
        bottomMatches += std::abs(u.r - bottom.r) <= 2 && std::abs(u.b - bottom.b) <= 2;
    }
    // Sparkles may cover up to 29 of the 90 columns before this fails.
    EXPECT_GT(topMatches, 60);
    EXPECT_GT(bottomMatches, 60);
}

}  // namespace
}  // namespace game::art
