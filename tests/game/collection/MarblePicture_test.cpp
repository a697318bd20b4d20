/*
 * Checks the way from a photo on disk to a stored picture: the centre square is cut out and masked
 * to a disc, the square is resampled to the wanted size, and pictures are turned into Base64 PNG
 * text and back into sprites. The mask and scaling tests use pictures built in memory, while the
 * loading tests write image files into a temporary directory and read them back. Expected pixels
 * come from the source picture, from a simpler second calculation or from numbers worked out by
 * hand. Bad input is checked for its result and, in several cases, for what reaches the log.
 */
#include "game/collection/MarblePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/ImageTestFiles.h"
#include "engine/storage/Base64.h"
#include "support/TempDir.h"

namespace {

using engine::Color32;
using engine::Picture;
using engine::PixelFormat;

using imagetest::positionPattern;

std::string toBase64(const std::vector<std::uint8_t>& bytes) {
    return engine::base64Encode(bytes);
}

// Forces alpha to 255 on both sides of a comparison, so that colours can be compared even where
// the mask has cleared the alpha.
Color32 rgbOf(Color32 c) {
    return Color32{c.r, c.g, c.b, 255};
}

// "#" for a kept pixel, "." for a cleared one, rows separated by "/".
std::string alphaMap(const Picture& p) {
    // Any non-zero alpha counts as kept, so a partly transparent pixel is also "#".
    std::string map;
    for (int y = 0; y < p.height(); ++y) {
        if (y) map += '/';
        for (int x = 0; x < p.width(); ++x) map += p.getPixel(x, y).a ? '#' : '.';
    }
    return map;
}

// With alpha 255 everywhere, a "." in the alpha map can only come from the mask.
Picture opaque(int w, int h) {
    Picture p(w, h, PixelFormat::rgba32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, Color32{10, 20, 30, 255});
    return p;
}

// The radius is 2 and the centre lies at (2, 2), measured from pixel indices and not from pixel
// middles. Row 0 has dy = -2, which leaves only x = 2; row 2 has dy = 0 and keeps all four; rows 1
// and 3 keep x = 1..3. That makes 1 + 3 + 4 + 3 = 11 and explains why the shape leans to the right
// and down.
TEST(ApplyCircleMask, FourByFourKeepsElevenPixels) {
    const auto masked = game::ApplyCircleMask(opaque(4, 4));
    EXPECT_EQ(alphaMap(*masked), "..#./.###/####/.###");
}

// The radius is 2.5, so the nearest pixels in row 0 are at dx = -0.5 and 0.5, a distance of
// sqrt(6.5) = 2.55, just outside. The far corner (4, 4) is at sqrt(4.5) = 2.12 and stays.
TEST(ApplyCircleMask, FiveByFiveClearsTheFirstRowAndColumn) {
    const auto masked = game::ApplyCircleMask(opaque(5, 5));
    EXPECT_EQ(alphaMap(*masked), "...../.####/.####/.####/.####");
}

// The same disc test as the mask, one pixel at a time: the oracle for the mask's run-based
// loop.
bool keepsAlpha(int x, int y, int side) {
    // The radius is also the centre coordinate on both axes. For side 4, pixel (0, 2) is exactly 2
    // away and is kept because the comparison includes the rim, while (0, 0) is 2.83 away and is
    // cleared. The arithmetic stays in float because rounding can decide a pixel that lies on the
    // rim.
    const float r = static_cast<float>(side) * 0.5f;
    const float dy = static_cast<float>(y) - r;
    const float dx = static_cast<float>(x) - r;
    float sum = dy * dy;
    sum += dx * dx;
    return std::sqrt(sum) <= r;
}

TEST(ApplyCircleMask, MatchesThePerPixelDiscTestForManySides) {
    // Every small side is covered, odd and even, since the rim is a large part of a small disc;
    // the larger sides exercise long runs and more rounding.
    std::vector<int> sides;
    for (int s = 1; s <= 80; ++s) sides.push_back(s);
    for (int s : {255, 256, 299, 1000, 1081}) sides.push_back(s);
    for (int side : sides) {
        const auto masked = game::ApplyCircleMask(opaque(side, side));
        // Mismatches are counted and checked once per side. An expectation for each pixel could
        // print over a million failures for side 1081.
        int mismatches = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                mismatches += (masked->getPixel(x, y).a != 0) != keepsAlpha(x, y, side);
        EXPECT_EQ(mismatches, 0) << "side " << side;
    }
}

struct CropCase {
    int w, h;
    // Side of the expected square, and the source column and row that must land on its pixel (0,
    // 0).
    int side, fromColumn, fromRow;
};

class MaskCrop : public ::testing::TestWithParam<CropCase> {};

TEST_P(MaskCrop, TakesTheCentreSquareKeepingColoursAndAlpha) {
    const CropCase c = GetParam();
    const Picture source = positionPattern(c.w, c.h, PixelFormat::rgba32);
    const auto masked = game::ApplyCircleMask(source);
    ASSERT_EQ(masked->width(), c.side);
    ASSERT_EQ(masked->height(), c.side);
    EXPECT_EQ(masked->format(), PixelFormat::rgba32);
    // Samples about 61 positions along each axis to keep large photos quick: side 3024 gives a
    // step of 49. Sides below 61 divide to 0, so the minimum of 1 is needed or the loops would
    // never advance.
    const int step = std::max(1, c.side / 61);
    for (int y = 0; y < c.side; y += step) {
        for (int x = 0; x < c.side; x += step) {
            const Color32 from = source.getPixel(c.fromColumn + x, c.fromRow + y);
            const Color32 to = masked->getPixel(x, y);
            ASSERT_EQ(rgbOf(to), rgbOf(from)) << x << "," << y;
            // Inside the disc the source's own alpha must survive, not be replaced by 255; outside
            // it the alpha is 0 while the colour, checked just before, stays as it was.
            ASSERT_EQ(to.a, keepsAlpha(x, y, c.side) ? from.a : 0) << x << "," << y;
        }
    }
    // The last row and column of the square too (the step may skip them).
    const int last = c.side - 1;
    EXPECT_EQ(rgbOf(masked->getPixel(last, last)),
              rgbOf(source.getPixel(c.fromColumn + last, c.fromRow + last)));
}

// The side is the shorter edge and the offset is half the surplus, rounded down: 4032 - 3024 =
// 1008 gives column 504, and 303 - 300 = 3 gives column 1, leaving two surplus columns on the
// right.
INSTANTIATE_TEST_SUITE_P(
    PhotoSizes, MaskCrop,
    ::testing::Values(CropCase{4032, 3024, 3024, 504, 0}, CropCase{3024, 4032, 3024, 0, 504},
                      CropCase{1920, 1080, 1080, 420, 0}, CropCase{1080, 1920, 1080, 0, 420},
                      CropCase{1440, 3200, 1440, 0, 880}, CropCase{1000, 1000, 1000, 0, 0},
                      CropCase{300, 299, 299, 0, 0}, CropCase{100, 50, 50, 25, 0},
                      // The odd surplus column is the last one.
                      CropCase{301, 300, 300, 0, 0}, CropCase{300, 301, 300, 0, 0},
                      CropCase{303, 300, 300, 1, 0}));

TEST(ApplyCircleMask, LeavesTheSourceAloneAndRgbUnmasked) {
    const Picture source = positionPattern(6, 4, PixelFormat::rgb24);
    const Picture copy = source;
    const auto masked = game::ApplyCircleMask(source);
    EXPECT_TRUE(std::equal(source.pixels().begin(), source.pixels().end(), copy.pixels().begin()));
    EXPECT_EQ(masked->format(), PixelFormat::rgb24);
    EXPECT_EQ(alphaMap(*masked), "####/####/####/####") << "no alpha channel to clear";
    // The crop still happens without an alpha channel: 6 x 4 becomes 4 x 4 starting at column (6 -
    // 4) / 2 = 1.
    EXPECT_EQ(masked->getPixel(0, 0), source.getPixel(1, 0));
}

TEST(ApplyCircleMask, MipChainOnlyWhenTheSourceHasSeveralLevels) {
    EXPECT_TRUE(game::ApplyCircleMask(Picture(8, 8, PixelFormat::rgb24, true))->hasMipChain());
    EXPECT_FALSE(game::ApplyCircleMask(Picture(8, 8, PixelFormat::rgb24, false))->hasMipChain());
    // A 1 x 1 picture has just one level even when a mip chain is asked for, so there is nothing
    // to carry over.
    EXPECT_FALSE(game::ApplyCircleMask(Picture(1, 1, PixelFormat::rgb24, true))->hasMipChain());
}

TEST(ApplyCircleMask, EmptySourceGivesEmptyPicture) {
    EXPECT_TRUE(game::ApplyCircleMask(Picture{})->empty());
}

TEST(ScaleTexture, SamplesAtIndexOverTargetWithoutHalfPixelOffset) {
    // A source whose neighbouring pixels differ a lot, so that any shift of the sample
    // position shows in the result.
    Picture source(300, 200, PixelFormat::rgba32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            source.setPixel(x, y,
                            Color32{static_cast<std::uint8_t>((x * 37) & 0xFF),
                                    static_cast<std::uint8_t>((y * 53) & 0xFF),
                                    static_cast<std::uint8_t>((x * y) & 0xFF), static_cast<std::uint8_t>(x)});
    const auto scaled = game::ScaleTexture(source, 256, 192);
    ASSERT_EQ(scaled->width(), 256);
    ASSERT_EQ(scaled->height(), 192);
    EXPECT_EQ(scaled->getPixel(0, 0), source.getPixel(0, 0));

    // Steps are reciprocals multiplied by the index, so target pixel x reads the source at x / 256
    // of its width. Since 1/192 has no exact float value, dividing directly here could round
    // differently from this form.
    const float su = 1.0f / 256.0f;
    const float sv = 1.0f / 192.0f;
    const std::pair<int, int> positions[] = {{255, 191}, {0, 191}, {255, 0}, {1, 1}, {128, 96}, {77, 150}};
    for (const auto& [x, y] : positions) {
        const Color32 expected =
            source.sampleBilinear(su * static_cast<float>(x), sv * static_cast<float>(y)).toColor32();
        EXPECT_EQ(scaled->getPixel(x, y), expected) << x << "," << y;
    }
    // Column 255 lies at u = 255/256, i.e. source position 298.828..., between columns 298 and 299.
    const Color32 last = scaled->getPixel(255, 0);
    const float position = su * 255.0f * 300.0f;
    // Blends by hand, independently of sampleBilinear. Red is (x * 37) & 0xFF, which gives 18 for
    // column 298 and 55 for column 299, so 18 + 37 * 0.828 = 48.6, rounded to 49.
    const float blended = source.getPixel(298, 0).r +
                          (source.getPixel(299, 0).r - source.getPixel(298, 0).r) * (position - 298.0f);
    EXPECT_EQ(last.r, static_cast<int>(std::lround(blended)));
}

// Sampling at index / size puts target column 0 exactly on source column 0, so the red edge stays
// pure. Sampling at pixel middles would put it at 0.5 * 10 / 7 - 0.5 = 0.21 and mix in blue.
TEST(ScaleTexture, FirstColumnAndRowFollowTheSourcesFirstColumnAndRow) {
    Picture source(10, 10, PixelFormat::rgb24);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            source.setPixel(x, y, x == 0 || y == 0 ? Color32{255, 0, 0, 255} : Color32{0, 0, 255, 255});
    const auto scaled = game::ScaleTexture(source, 7, 13);
    for (int y = 0; y < 13; ++y) EXPECT_EQ(scaled->getPixel(0, y), (Color32{255, 0, 0, 255})) << y;
    for (int x = 0; x < 7; ++x) EXPECT_EQ(scaled->getPixel(x, 0), (Color32{255, 0, 0, 255})) << x;
    // Target (1, 1) reads source position (1.43, 0.77), between the red row 0 and the blue row 1,
    // so it cannot be pure red.
    EXPECT_NE(scaled->getPixel(1, 1), (Color32{255, 0, 0, 255}));
}

TEST(ScaleTexture, ResultHasNoMipChainAndLeavesTheSourceAlone) {
    const Picture source(16, 16, PixelFormat::rgb24, true);
    const auto scaled = game::ScaleTexture(source, 4, 4);
    EXPECT_FALSE(scaled->hasMipChain());
    EXPECT_EQ(scaled->format(), PixelFormat::rgb24);
    EXPECT_EQ(source.width(), 16);
}

TEST(ScaleTexture, ZeroOrNegativeTargetGivesEmptyPicture) {
    const Picture source = positionPattern(4, 4, PixelFormat::rgb24);
    for (auto [w, h] : {std::pair{0, 0}, std::pair{256, 0}, std::pair{0, 256}, std::pair{-1, 5}}) {
        const auto scaled = game::ScaleTexture(source, w, h);
        // The result must be a real, empty picture and not a null pointer, so callers can ask it
        // for its size.
        ASSERT_TRUE(scaled);
        EXPECT_TRUE(scaled->empty()) << w << "x" << h;
    }
}

class LoadTextureFromFile : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test gets its own directory
    // object.
    testsupport::TempDir dir;

    std::string writePhoto(const Picture& photo, const std::string& name) {
        const auto bytes = engine::encodeBmp(photo);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Opening it this way also truncates, which lets a loop reuse
        // one file name for photos of different sizes.
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir.file(name);
    }
};

struct SizeCase {
    int w, h;
    int resultW, resultH;
};

TEST_F(LoadTextureFromFile, ResultFollowsThePhotosAspectRatio) {
    // The longer edge becomes 256 and the other follows: 1440 x 3200 gives 256 * 1440 / 3200 =
    // 115.2, so 115. For 1 x 600 the short edge would be 0.43, which even rounding would turn into
    // 0 without the minimum of one pixel.
    const SizeCase cases[] = {{4032, 3024, 256, 192},
                              {3024, 4032, 192, 256},
                              {1920, 1080, 256, 144},
                              {1080, 1920, 144, 256},
                              {1440, 3200, 115, 256},
                              {1000, 1000, 256, 256},
                              {300, 299, 256, 255},
                              {100, 50, 256, 128},
                              // Thinner than 1/256: the short side is kept at one pixel.
                              {1000, 2, 256, 1},
                              {1, 600, 1, 256}};
    for (const SizeCase& c : cases) {
        const std::string path = writePhoto(Picture(c.w, c.h, PixelFormat::rgb24), "photo.bmp");
        const auto picture = game::LoadTextureFromFile(path, 256, PixelFormat::rgb24, false);
        ASSERT_TRUE(picture) << c.w << "x" << c.h;
        EXPECT_EQ(picture->width(), c.resultW) << c.w << "x" << c.h;
        EXPECT_EQ(picture->height(), c.resultH) << c.w << "x" << c.h;
        EXPECT_EQ(picture->format(), PixelFormat::rgb24);
        EXPECT_FALSE(picture->hasMipChain());
    }
}

TEST_F(LoadTextureFromFile, EnlargesTheCentreSquareOfASmallPhoto) {
    // 100 x 50: the square is columns 25..74, squeezed into 256 x 128.
    const std::string path = writePhoto(positionPattern(100, 50, PixelFormat::rgb24), "small.bmp");
    const auto picture = game::LoadTextureFromFile(path, 256, PixelFormat::rgb24, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(rgbOf(picture->getPixel(0, 0)), (Color32{25, 0, 0, 255}));
    EXPECT_EQ(picture->getPixel(128, 64).r, 50) << "u = 0.5 lies on the square's column 25";
    EXPECT_EQ(picture->getPixel(128, 64).g, 25) << "v = 0.5 lies on the square's row 25";
    // 255 / 256 * 50 = 49.8 falls between square columns 49 and 50. Column 50 does not exist, so
    // both neighbours are column 49, which is photo column 25 + 49 = 74.
    EXPECT_EQ(picture->getPixel(255, 127).r, 74) << "past the last column: clamped to it";
    EXPECT_EQ(picture->getPixel(255, 127).g, 49);
}

TEST_F(LoadTextureFromFile, PhotoWithAlphaKeepsTransparentCorners) {
    const std::string path = dir.file("alpha.png");
    const auto png = engine::encodePng(positionPattern(40, 40, PixelFormat::rgba32));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const auto picture = game::LoadTextureFromFile(path, 256, PixelFormat::rgb24, true);
    ASSERT_TRUE(picture);
    // The caller asks for rgb24, but the alpha channel found in the PNG wins; without it the disc
    // mask would have nothing to clear.
    EXPECT_EQ(picture->format(), PixelFormat::rgba32) << "decoding sets the format";
    EXPECT_EQ(picture->getPixel(0, 0).a, 0);
    // Target (128, 128) reads column 20 and row 20 of the 40 x 40 square, exactly the centre of
    // the disc.
    EXPECT_GT(picture->getPixel(128, 128).a, 0);
}

TEST_F(LoadTextureFromFile, PortraitPhoneJpegIsTurnedUprightFirst) {
    // Stored 400 x 200 with EXIF orientation 6: shown 200 x 400, so the result is portrait.
    auto jpeg = engine::encodeJpeg(positionPattern(400, 200, PixelFormat::rgb24), 80);
    const std::vector<std::uint8_t> exif = {0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0,    0,    'I', 'I',
                                            42,   0,    8, 0,  0,   0,   1,   0,   0x12, 0x01, 3,   0,
                                            1,    0,    0, 0,  6,   0,   0,   0,   0,    0,    0,   0};
    // The segment goes in right after the two-byte marker that opens every JPEG; placed at the
    // very start it would hide that marker.
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    const std::string path = dir.file("phone.jpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    const auto picture = game::LoadTextureFromFile(path, 256, PixelFormat::rgb24, false);
    ASSERT_TRUE(picture);
    // Without the turn, the stored 400 x 200 would come out as 256 x 128.
    EXPECT_EQ(picture->width(), 128);
    EXPECT_EQ(picture->height(), 256);
}

TEST_F(LoadTextureFromFile, NoFileGivesNothingAndWritesNothing) {
    // Must exist before the calls, since it can only collect lines written during its lifetime.
    engine::log::LogCapture capture;
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(game::LoadTextureFromFile(dir.file("missing.png"), 256, PixelFormat::rgb24, false));
    EXPECT_FALSE(game::LoadTextureFromFile(dir.file("folder"), 256, PixelFormat::rgb24, false));
    EXPECT_FALSE(game::LoadTextureFromFile("", 256, PixelFormat::rgb24, false));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LoadTextureFromFile, FileThatIsNoImageGivesNothing) {
    engine::log::LogCapture capture;
    std::ofstream(dir.file("notes.png")) << "these are not pixels";
    // Opening the stream for output is enough to create a file of zero bytes.
    std::ofstream(dir.file("empty.png"));
    EXPECT_FALSE(game::LoadTextureFromFile(dir.file("notes.png"), 256, PixelFormat::rgb24, false));
    EXPECT_FALSE(game::LoadTextureFromFile(dir.file("empty.png"), 256, PixelFormat::rgb24, false));
    // Unlike a missing file, an empty one is reported, and exactly once.
    EXPECT_EQ(capture.count("File is empty: " + dir.file("empty.png")), 1u);
}

std::string pngText(const Picture& p) {
    return toBase64(engine::encodePng(p));
}

TEST(DecodePicture, StrictGivesACentredSpriteOfTheWholePicture) {
    const Picture original = positionPattern(12, 7, PixelFormat::rgba32);
    const auto sprite = game::DecodePictureStrict(pngText(original));
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->picture);
    EXPECT_EQ(sprite->width(), 12);
    EXPECT_EQ(sprite->height(), 7);
    EXPECT_EQ(sprite->pivotX, 0.5f);
    EXPECT_EQ(sprite->pivotY, 0.5f);
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
    EXPECT_EQ(sprite->picture->getPixel(11, 6), original.getPixel(11, 6));
}

TEST(DecodePicture, StrictGivesNothingAndWritesNothingForBadText) {
    engine::log::LogCapture capture;
    // Covers failure at both stages, the Base64 step and the image step. Either one must give a
    // null sprite without a log line.
    const std::string cases[] = {
        toBase64({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}),  // valid Base64, no image
        "%%% not base64 %%%", "", "QUJD", "QUJ"};
    for (const std::string& text : cases) EXPECT_FALSE(game::DecodePictureStrict(text)) << text;
    EXPECT_TRUE(capture.lines().empty());
}

TEST(DecodePicture, LenientAlwaysGivesASpriteOfWhatThePictureHolds) {
    const auto good = game::DecodePictureLenient(pngText(positionPattern(5, 3, PixelFormat::rgb24)));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->width(), 5);
    // The second element is spelled out as std::string because the elements of a braced list must
    // share one type here.
    for (const std::string& text : {toBase64({1, 2, 3, 4, 5}), std::string("%%% not base64 %%%")}) {
        const auto sprite = game::DecodePictureLenient(text);
        ASSERT_TRUE(sprite);
        // On bad text the lenient form differs from the strict one: the sprite and its picture
        // both exist, and the picture is empty. Encoding that picture again gives empty text, so
        // bad input does not turn into a stored image.
        ASSERT_TRUE(sprite->picture);
        EXPECT_TRUE(sprite->picture->empty());
        EXPECT_EQ(game::EncodePicture(sprite->picture.get()), "") << "nothing to store";
    }
}

TEST(EncodePicture, RoundTripsThroughPictureText) {
    const Picture original = positionPattern(9, 9, PixelFormat::rgba32);
    const std::string text = game::EncodePicture(&original);
    ASSERT_FALSE(text.empty());
    // Rules out line breaks and any other character outside the standard Base64 alphabet.
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Eight Base64 characters carry six bytes, so this compares the first six of the signature's
    // eight bytes.
    EXPECT_EQ(text.substr(0, 8), "iVBORw0K") << "Base64 of the PNG signature";
    const auto sprite = game::DecodePictureStrict(text);
    ASSERT_TRUE(sprite);
    // PNG is lossless, so the raw bytes must match exactly, alpha included.
    EXPECT_TRUE(
        std::equal(original.pixels().begin(), original.pixels().end(), sprite->picture->pixels().begin()));
}

TEST(EncodePicture, NoPictureGivesEmptyText) {
    EXPECT_EQ(game::EncodePicture(nullptr), "");
    const Picture empty;
    EXPECT_EQ(game::EncodePicture(&empty), "");
}

}  // namespace
