/*
 * Pins down how a Picture stores, bounds-checks and samples its pixels, and how orientedPicture
 * rearranges them. The tests write through setPixel or row and read back through getPixel, pixels
 * or sampleBilinear, so layout and access are checked against each other. Two small builders
 * supply known content: ramp gives colours that are easy to interpolate, and letters gives pixels
 * that shown turns into readable text. The out-of-range test also switches the log's stderr output
 * off and must switch it on again.
 */
#include "engine/image/Picture.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/image/Orientation.h"

namespace {

using engine::Color32;
using engine::Picture;
using engine::PixelFormat;

TEST(Picture, NewPictureIsZeroedAndSized) {
    Picture p(3, 2, PixelFormat::rgba32);
    EXPECT_EQ(p.width(), 3);
    EXPECT_EQ(p.height(), 2);
    EXPECT_EQ(p.row(1).size(), 12u);
    EXPECT_EQ(p.getPixel(2, 1), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(p.pixels().size(), 24u);
}

TEST(Picture, NonPositiveSideGivesEmptyPicture) {
    // One bad side is enough to zero both, so -3 x 4 reports 0 x 0, yet the requested format is
    // kept.
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}, std::pair{0, 0}}) {
        Picture p(w, h, PixelFormat::rgb24);
        EXPECT_TRUE(p.empty());
        EXPECT_EQ(p.width(), 0);
        EXPECT_EQ(p.height(), 0);
        EXPECT_TRUE(p.pixels().empty());
        EXPECT_EQ(p.format(), PixelFormat::rgb24);
    }
}

TEST(Picture, RgbReadsOpaqueAndDropsWrittenAlpha) {
    Picture p(2, 2, PixelFormat::rgb24);
    p.setPixel(1, 0, Color32{10, 20, 30, 40});
    EXPECT_EQ(p.getPixel(1, 0), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(p.getPixel(0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(p.sampleBilinear(0.0f, 0.0f).a, 1.0f);
}

TEST(Picture, RowsAreTopDownAndTightlyPacked) {
    Picture p(2, 3, PixelFormat::rgba32);
    p.setPixel(1, 2, Color32{1, 2, 3, 4});
    const auto last = p.row(2);
    // Pixel 1 of an rgba32 row occupies bytes 4 to 7, red first and alpha last. Row 2 starts at 2
    // rows x 2 pixels x 4 bytes = 16, which holds only without padding between rows.
    EXPECT_EQ(last[4], 1);
    EXPECT_EQ(last[7], 4);
    p.row(0)[0] = 99;
    EXPECT_EQ(p.getPixel(0, 0).r, 99);
    EXPECT_EQ(p.pixels().data() + 16, last.data());
}

TEST(Picture, OutOfRangeAccessWritesOneLineAndIsRefused) {
    engine::log::setStderrEnabled(false);
    Picture p(2, 2, PixelFormat::rgba32);
    p.setPixel(1, 1, Color32{9, 8, 7, 6});
    engine::log::LogCapture logs;
    // In a packed 2 x 2 buffer an unchecked (2, 0) would land on pixel (0, 1), which the loop at
    // the end would notice.
    p.setPixel(2, 0, Color32{1, 1, 1, 1});
    p.setPixel(0, -1, Color32{1, 1, 1, 1});
    const Color32 outside = p.getPixel(-1, 5);
    EXPECT_TRUE(p.row(2).empty());
    EXPECT_TRUE(std::as_const(p).row(-1).empty());
    engine::log::setStderrEnabled(true);

    // One line for each refused call: two setPixel, one getPixel and two row, the last through the
    // const overload.
    EXPECT_EQ(logs.errorCount(), 5u);
    EXPECT_TRUE(logs.contains("setPixel: position outside the picture; check width() and height() first"));
    EXPECT_TRUE(logs.contains("getPixel: position outside the picture"));
    EXPECT_TRUE(logs.contains("row: index outside the picture; rows run from 0 to height() - 1"));
    EXPECT_EQ(outside.a, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(p.getPixel(x, y).r, x == 1 && y == 1 ? 9 : 0);
}

TEST(Picture, MipCountFollowsTheLongerSide) {
    struct Case {
        int w, h;
        bool chain;
        int count;
    };
    // The chain halves the longer side, rounding down, until it reaches 1: 300, 150, 75, 37, 18,
    // 9, 4, 2, 1 makes 9 levels, whatever the shorter side. An empty picture still counts 1.
    for (const Case& c : {Case{256, 256, true, 9}, Case{256, 192, true, 9}, Case{300, 1, true, 9},
                          Case{1, 1, true, 1}, Case{256, 256, false, 1}, Case{0, 0, true, 1}}) {
        Picture p(c.w, c.h, PixelFormat::rgb24, c.chain);
        EXPECT_EQ(p.mipCount(), c.count) << c.w << "x" << c.h;
    }
}

TEST(Picture, FinishBumpsTheVersion) {
    Picture p(1, 1, PixelFormat::rgb24);
    const auto before = p.version();
    p.setPixel(0, 0, Color32{1, 1, 1, 255});
    EXPECT_EQ(p.version(), before);
    p.finish();
    // The second call has no pixel change before it and must still raise the version.
    p.finish();
    EXPECT_EQ(p.version(), before + 2);
}

// A 3 x 2 picture with red = 0, 100, 200 across and green = 0, 250 down.
Picture ramp() {
    Picture p(3, 2, PixelFormat::rgba32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            p.setPixel(
                x, y,
                Color32{static_cast<std::uint8_t>(100 * x), static_cast<std::uint8_t>(250 * y), 7, 255});
        }
    }
    return p;
}

TEST(PictureSample, PixelILiesAtPositionIAndBlendsByDistance) {
    const Picture p = ramp();
    struct Case {
        float u, v;
        float red, green;  // in bytes
    };
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f, 0.0f},  // exactly pixel (0, 0): no half-pixel offset
                          Case{1.0f / 3.0f, 0.0f, 100.0f, 0.0f},  // exactly pixel 1
                          Case{0.5f, 0.25f, 150.0f, 125.0f},      // position (1.5, 0.5): halfway both ways
                          Case{0.25f, 0.0f, 75.0f, 0.0f},         // position 0.75
                          Case{2.0f / 3.0f, 0.5f, 200.0f, 250.0f},
                          // Past the last pixel and before the first: clamped to the edge.
                          Case{0.9f, 0.9f, 200.0f, 250.0f}, Case{5.0f, -3.0f, 200.0f, 0.0f},
                          Case{-0.5f, 2.0f, 0.0f, 250.0f}}) {
        // A sample position is u times the width and v times the height, then clamped. For (0.25,
        // 0) that is 0.75, so red is 0.25 x 0 + 0.75 x 100 = 75. Clamping differs from wrapping at
        // u = 5: position 15 stays on the last pixel with red 200, where wrapping would give pixel
        // 0.
        const engine::Color s = p.sampleBilinear(c.u, c.v);
        EXPECT_NEAR(s.r * 255.0f, c.red, 1e-3f) << c.u << "," << c.v;
        EXPECT_NEAR(s.g * 255.0f, c.green, 1e-3f) << c.u << "," << c.v;
        EXPECT_NEAR(s.b * 255.0f, 7.0f, 1e-3f);
        EXPECT_FLOAT_EQ(s.a, 1.0f);
    }
}

TEST(PictureSample, EmptyPictureSamplesTransparentBlack) {
    const Picture p;
    EXPECT_EQ(p.sampleBilinear(0.5f, 0.5f), (engine::Color{0, 0, 0, 0}));
}

// Stored 3 x 2: letters a..f in reading order, kept in the red channel.
Picture letters() {
    Picture p(3, 2, PixelFormat::rgb24);
    // Index 4, for example, goes to column 1, row 1 and holds 'e'.
    for (int i = 0; i < 6; ++i)
        p.setPixel(i % 3, i / 3, Color32{static_cast<std::uint8_t>('a' + i), 0, 0, 255});
    return p;
}

std::string shown(const Picture& p) {
    std::string text;
    for (int y = 0; y < p.height(); ++y) {
        // The separator makes the shape visible, so a 2 x 3 result cannot pass for a 3 x 2 one.
        if (y) text += '/';
        for (int x = 0; x < p.width(); ++x) text += static_cast<char>(p.getPixel(x, y).r);
    }
    return text;
}

TEST(Orientation, EachExifValueTurnsOrMirrorsTheStoredPicture) {
    // Stored:  a b c
    //          d e f
    const std::pair<int, std::string> cases[] = {
        {1, "abc/def"},  {2, "cba/fed"}, {3, "fed/cba"}, {4, "def/abc"}, {5, "ad/be/cf"},  // transpose
        {6, "da/eb/fc"},  // 90 degrees clockwise
        {7, "fc/eb/da"},  // transverse
        {8, "cf/be/ad"},  // 90 degrees anticlockwise
        {0, "abc/def"},  {9, "abc/def"},
    };
    for (const auto& [orientation, expected] : cases) {
        EXPECT_EQ(shown(engine::orientedPicture(letters(), orientation)), expected) << orientation;
    }
}

}  // namespace
