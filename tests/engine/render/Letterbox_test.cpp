/*
 * Tests how a 1080 by 1920 reference screen is fitted into a window: one scale for both axes, the
 * free space split into equal bars, and an optional sideways shift of the column. The tests get a
 * box from Letterbox::fit and then map points and rects through it, mostly to the window and back
 * again. Window sizes and offsets are in window pixels, while the shift is in reference pixels.
 * The intersection of rects is checked here as well.
 */
#include "engine/render/Letterbox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

struct WindowCase {
    int w, h;
    float expectScale, expectOffsetX, expectOffsetY;
};

class LetterboxFit : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LetterboxFit, KeepsNineBySixteenCentredInsideTheWindow) {
    const WindowCase c = GetParam();
    const Letterbox box = Letterbox::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.expectScale);
    EXPECT_NEAR(box.offsetX, c.expectOffsetX, 1e-3f);
    EXPECT_NEAR(box.offsetY, c.expectOffsetY, 1e-3f);
    const Rect content = box.content();
    EXPECT_NEAR(content.w / content.h, 9.0f / 16.0f, 1e-4f);
    // Lying inside the window and touching it on one axis together mean the largest fit.
    EXPECT_GE(content.x, -1e-3f);
    EXPECT_GE(content.y, -1e-3f);
    EXPECT_LE(content.x + content.w, static_cast<float>(c.w) + 1e-3f);
    EXPECT_LE(content.y + content.h, static_cast<float>(c.h) + 1e-3f);
    // One side always touches the window's edges.
    EXPECT_TRUE(std::fabs(content.w - static_cast<float>(c.w)) < 1e-3f ||
                std::fabs(content.h - static_cast<float>(c.h)) < 1e-3f);
}

// The scale is the smaller of w / 1080 and h / 1920: for 1000 by 960 that is 0.5, the column is
// 540 wide, and (1000 - 540) / 2 leaves 230 on each side.
INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxFit,
    ::testing::Values(WindowCase{540, 960, 0.5f, 0, 0},      // exact 9:16
                      WindowCase{1080, 1920, 1.0f, 0, 0},    // reference itself
                      WindowCase{1000, 960, 0.5f, 230, 0},   // too wide: bars left and right
                      WindowCase{540, 1200, 0.5f, 0, 120},   // too tall: bars above and below
                      WindowCase{2160, 3840, 2.0f, 0, 0}));  // high-DPI pixels

TEST(Letterbox, ReferenceToWindowAndBackIsTheIdentity) {
    for (auto [w, h] : {std::pair{540, 960}, {1000, 960}, {333, 1001}, {1920, 1080}}) {
        const Letterbox box = Letterbox::fit(w, h);
        for (Vec2 p :
             {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{540, 960}, Vec2{17.5f, 1333.25f}, Vec2{-40, 2000}}) {
            // Points off the reference screen, such as (-40, 2000), must survive too, so neither
            // mapping may clamp.
            const Vec2 back = box.toReference(box.toWindow(p));
            EXPECT_NEAR(back.x, p.x, 1e-2f) << w << "x" << h;
            EXPECT_NEAR(back.y, p.y, 1e-2f) << w << "x" << h;
        }
    }
}

TEST(Letterbox, RectToWindowScalesAndShifts) {
    const Letterbox box = Letterbox::fit(1000, 960);  // scale 0.5, 230 px bar on the left
    const Rect r = box.toWindow(Rect{100, 200, 300, 400});
    // x is 100 * 0.5 + 230 = 280; width and height take the scale but not the offset.
    EXPECT_EQ(r, (Rect{280, 100, 150, 200}));
    // The window's centre is the reference screen's centre.
    const Vec2 centre = box.toReference({500, 480});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
}

TEST(Letterbox, DegenerateWindowStillMapsWithoutDividingByZero) {
    const Letterbox box = Letterbox::fit(0, -5);
    // toReference undoes the scale, so it has to stay above zero even for a window without area.
    EXPECT_GT(box.scale, 0.0f);
    const Vec2 p = box.toReference(box.toWindow(Vec2{540, 960}));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(Intersect, OverlapAndDisjoint) {
    EXPECT_EQ(intersect({0, 0, 10, 10}, {5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    EXPECT_EQ(intersect({0, 0, 10, 10}, {2, 3, 4, 5}), (Rect{2, 3, 4, 5}));
    const Rect none = intersect({0, 0, 10, 10}, {20, 0, 5, 5});
    EXPECT_EQ(none.w * none.h, 0.0f);
}

TEST(LetterboxShift, MovesTheColumnAsideButKeepsItInsideTheWindow) {
    struct Case {
        int w, h;
        float shift, expectOffsetX;
    };
    // 1280 x 720: a column 405 wide, 875 pixels free, 0.375 window pixels a reference pixel.
    for (const Case& c :
         {Case{1280, 720, -400.0f, 437.5f - 150.0f}, Case{1280, 720, 300.0f, 437.5f + 112.5f},
          Case{1280, 720, -5000.0f, 0.0f}, Case{1280, 720, 5000.0f, 875.0f}, Case{540, 960, -400.0f, 0.0f}}) {
        // A shift of -5000 would move the column 1875 window pixels left, so it stops at 0; 540 by
        // 960 has no free space, so its shift has no effect.
        const Letterbox box = Letterbox::fit(c.w, c.h, c.shift);
        EXPECT_NEAR(box.offsetX, c.expectOffsetX, 1e-3f) << c.w << " " << c.shift;
        // Input maps back through the same column.
        const Vec2 back = box.toReference(box.toWindow(Vec2{100, 200}));
        EXPECT_NEAR(back.x, 100.0f, 1e-3f);
        EXPECT_NEAR(back.y, 200.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace engine
