/*
 * Exercises encoding, decoding and file reading together, mostly by encoding a test picture,
 * optionally damaging the bytes, and decoding them again. Lossless formats must return the same
 * pixels, and JPEG colours may differ by a tolerance. For refused input, a shared helper checks
 * that the target keeps its pixels and version. Log captures separate bytes that are quietly
 * refused from problems that must give exactly one error line. The last tests write real files to
 * a temporary directory and read them back.
 */
#include "engine/image/ImageCodec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/image/ImageHeader.h"
#include "engine/image/ImageTestFiles.h"
#include "support/TempDir.h"

namespace {

using engine::Color32;
using engine::Picture;
using engine::PixelFormat;

bool samePixels(const Picture& a, const Picture& b) {
    // The sizes and formats must be compared first: std::equal takes the second range's length on
    // trust and would read past its end if b were smaller.
    return a.width() == b.width() && a.height() == b.height() && a.format() == b.format() &&
           std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin());
}

// Whether two colours are within `tolerance` on each channel (lossy formats).
bool near(Color32 a, Color32 b, int tolerance) {
    // Alpha is left out, so a test that cares about opacity has to check the format or the alpha
    // itself.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndTheFormat) {
    for (PixelFormat format : {PixelFormat::rgb24, PixelFormat::rgba32}) {
        // A width of 37 gives rgb24 rows of 111 bytes, not a multiple of 4, so a mistake in row
        // length would slant the picture.
        const Picture original = imagetest::positionPattern(37, 23, format);
        const auto png = engine::encodePng(original);
        ASSERT_FALSE(png.empty());
        Picture decoded;
        ASSERT_TRUE(engine::decodeImage(png, decoded));
        EXPECT_TRUE(samePixels(original, decoded)) << (format == PixelFormat::rgb24 ? "rgb24" : "rgba32");
    }
}

TEST(ImageCodec, BmpRoundTripKeepsEveryPixel) {
    // BMP rows are padded to 4 bytes: 19 pixels take 57 bytes and are stored as 60. The padding
    // must not reach the pixels.
    const Picture original = imagetest::positionPattern(19, 7, PixelFormat::rgb24);
    const auto bmp = engine::encodeBmp(original);
    // The two BMP headers take 14 + 40 = 54 bytes, so anything longer holds pixel data as well.
    ASSERT_GT(bmp.size(), 54u);
    Picture decoded;
    ASSERT_TRUE(engine::decodeImage(bmp, decoded));
    EXPECT_TRUE(samePixels(original, decoded));
}

TEST(ImageCodec, JpegDecodesOpaqueWithItsColours) {
    const Picture original = imagetest::quadrants(64, 32);
    const auto jpeg = engine::encodeJpeg(original, 95);
    ASSERT_FALSE(jpeg.empty());
    Picture decoded(5, 5, PixelFormat::rgba32, true);
    ASSERT_TRUE(engine::decodeImage(jpeg, decoded));
    EXPECT_EQ(decoded.width(), 64);
    EXPECT_EQ(decoded.height(), 32);
    EXPECT_EQ(decoded.format(), PixelFormat::rgb24);
    EXPECT_TRUE(decoded.hasMipChain()) << "decoding keeps the mip chain request";
    // Both points lie well inside their quadrants, away from the edges where JPEG mixes
    // neighbouring colours.
    EXPECT_TRUE(near(decoded.getPixel(8, 8), Color32{255, 0, 0, 255}, 12));
    EXPECT_TRUE(near(decoded.getPixel(56, 24), Color32{255, 255, 255, 255}, 12));
}

TEST(ImageCodec, TransparentGifDecodesWithAlpha) {
    // A 1 x 1 GIF89a whose one pixel is the transparent colour.
    const std::vector<std::uint8_t> gif = {
        'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,    0,    0x21, 0xF9, 4,
        1,   0,   0,   0,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0,    0,    2,    2, 0x44, 0x01, 0,    0x3B};
    Picture decoded;
    ASSERT_TRUE(engine::decodeImage(gif, decoded));
    EXPECT_EQ(decoded.width(), 1);
    EXPECT_EQ(decoded.format(), PixelFormat::rgba32);
    EXPECT_EQ(decoded.getPixel(0, 0).a, 0);
}

TEST(ImageCodec, MalformedGifStructureIsRefusedBeforeTheDecoder) {
    // The sound 1 x 1 GIF of the test above, broken three ways; the first is a stream
    // the fuzzer found on which the platform's GIF decoder frees a wild pointer.
    const std::vector<std::uint8_t> good = {
        'G', 'I', 'F', '8', '9', 'a',  1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,    0,    0x21, 0xF9, 4,
        1,   0,   0,   0,   0,   0x2C, 0, 0, 0, 0, 1,    0, 1, 0,    0,    2,    2, 0x44, 0x01, 0,    0x3B};
    std::vector<std::uint8_t> stray = good;
    // Offset 19 follows the 13 header bytes and two colours of 3 bytes, just where the first block
    // begins.
    stray.insert(stray.begin() + 19, {0x01, 0x00});  // bytes between blocks
    std::vector<std::uint8_t> codeSize = good;
    // The extension takes 8 bytes from offset 19 and the image descriptor 10 from 27, which puts
    // the code size at 37. The cut below keeps the length at 38 and the first of two data bytes.
    codeSize[37] = 12;                                               // LZW minimum code size beyond 8
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + 40);  // inside the frame's data
    for (const auto* bytes : {&stray, &codeSize, &cut}) {
        Picture decoded;
        EXPECT_FALSE(engine::decodeImage(*bytes, decoded));
        EXPECT_EQ(decoded.width(), 0);
    }
}

TEST(ImageCodec, SuccessfulDecodeFinishesThePicture) {
    const auto png = engine::encodePng(imagetest::positionPattern(4, 4, PixelFormat::rgb24));
    Picture decoded;
    // Version numbers are compared before and after, since a rise is how a finished change shows;
    // refused decodes are held to an unchanged number.
    const auto before = decoded.version();
    ASSERT_TRUE(engine::decodeImage(png, decoded));
    EXPECT_GT(decoded.version(), before);
}

// A failed decode must leave the target exactly as it was.
void expectRefusedAndUnchanged(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    // The target has content of its own, so clearing it, resizing it or writing part of a picture
    // would all be noticed.
    Picture target = imagetest::positionPattern(3, 2, PixelFormat::rgba32);
    const Picture copy = target;
    const auto version = target.version();
    EXPECT_FALSE(engine::decodeImage(bytes, target)) << what;
    EXPECT_TRUE(samePixels(target, copy)) << what;
    EXPECT_EQ(target.version(), version) << what;
}

TEST(ImageCodec, BytesThatAreNoImageFailQuietly) {
    engine::log::LogCapture capture;
    expectRefusedAndUnchanged({}, "empty");
    expectRefusedAndUnchanged({'h', 'e', 'l', 'l', 'o'}, "text");
    expectRefusedAndUnchanged(std::vector<std::uint8_t>(64, 0xFF), "all ones");
    expectRefusedAndUnchanged(imagetest::pngHeader(16, 16), "a PNG header with no data");
    expectRefusedAndUnchanged(imagetest::pngHeader(0, 16), "a PNG that declares no width");
    // Input that is not an image is an ordinary result and logs nothing, unlike the oversized
    // picture further down.
    EXPECT_EQ(capture.lines().size(), 0u);
}

TEST(ImageCodec, AFileIsDecodedOnlyAsTheTypeItsHeaderSays) {
    // Read as a 64 x 64 JPEG by the header check; a format-guessing loader would take it
    // for an SVG and draw it at 4000 x 4000 (at 30000 it crashed the game on every launch).
    const std::vector<std::uint8_t> bytes = imagetest::svgInJpeg(4000);
    const auto header = engine::readImageHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->type, engine::ImageFileType::jpeg);
    EXPECT_EQ(header->width, 64);
    EXPECT_EQ(header->height, 64);
    EXPECT_TRUE(header->complete);
    // The header check accepts these bytes as a complete JPEG, so the refusal must come from the
    // decoding step, which may not fall back on another format.
    expectRefusedAndUnchanged(bytes, "an SVG in a JPEG's comment");
}

TEST(ImageCodec, TruncatedPngAndJpegFail) {
    engine::log::LogCapture capture;
    const Picture photo = imagetest::positionPattern(64, 48, PixelFormat::rgb24);
    for (const auto& [kind, file] : {std::pair{std::string("PNG"), engine::encodePng(photo)},
                                     std::pair{std::string("JPEG"), engine::encodeJpeg(photo, 80)}}) {
        // The size check ensures that the fixed lengths below really are cuts. Dropping one byte
        // breaks the closing part of either format: the last chunk's checksum in a PNG, the end
        // marker in a JPEG.
        ASSERT_GT(file.size(), 100u);
        for (std::size_t keep : {file.size() - 1, file.size() - 2, file.size() * 3 / 4, file.size() / 2,
                                 std::size_t{40}, std::size_t{8}, std::size_t{3}}) {
            const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<long>(keep));
            expectRefusedAndUnchanged(cut, kind + " cut to " + std::to_string(keep));
        }
    }
}

TEST(ImageCodec, BitFlippedPngFailsWherePngChecksItsData) {
    engine::log::LogCapture capture;
    const auto png = engine::encodePng(imagetest::positionPattern(32, 16, PixelFormat::rgb24));
    // Every chunk carries a CRC (checked by the decoder up to the image data, and by the
    // codec's own check for the closing IEND chunk), so any single flipped bit is caught.
    for (std::size_t at = 0; at < png.size(); ++at) {
        // Bit 5 is the case bit of ASCII letters. In the first letter of a chunk type it turns a
        // required chunk into one a decoder may skip, so the checksum over the type has to catch
        // it.
        for (int bit : {0, 5}) {
            std::vector<std::uint8_t> damaged = png;
            damaged[at] ^= static_cast<std::uint8_t>(1u << bit);
            expectRefusedAndUnchanged(damaged,
                                      "PNG bit " + std::to_string(bit) + " at " + std::to_string(at));
        }
    }
}

TEST(ImageCodec, BitFlippedJpegNeverCrashesAndFailsInItsStructure) {
    engine::log::LogCapture capture;
    const auto jpeg = engine::encodeJpeg(imagetest::quadrants(32, 16), 90);
    // Damage in the compressed data has no checksum to catch it and may still give a
    // picture; it must never crash or overrun, and a picture that comes back has the
    // declared size.
    for (std::size_t at = 0; at < jpeg.size(); ++at) {
        std::vector<std::uint8_t> damaged = jpeg;
        damaged[at] ^= 0x10;
        Picture p;
        // Either result is accepted here. When a picture comes back, its buffer must match its own
        // row size and height exactly, or later pixel access would run outside it.
        if (engine::decodeImage(damaged, p)) {
            EXPECT_GT(p.width(), 0);
            EXPECT_EQ(p.pixels().size(), p.rowBytes() * static_cast<std::size_t>(p.height()));
        }
    }
    // Damage to the markers that frame the file is refused.
    for (std::size_t at :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, jpeg.size() - 1, jpeg.size() - 2}) {
        // Bytes 0 and 1 are the start marker, byte 2 begins the next marker, and the last two
        // bytes are the end marker.
        std::vector<std::uint8_t> damaged = jpeg;
        damaged[at] ^= 0x10;
        expectRefusedAndUnchanged(damaged, "JPEG marker byte " + std::to_string(at));
    }
}

TEST(ImageCodec, OversizedDeclarationIsRefusedWithOneErrorLine) {
    engine::log::LogCapture capture;
    // A sound header followed by a little data: the decoder would try to allocate 14 GB.
    std::vector<std::uint8_t> png = imagetest::pngHeader(60000, 60000);
    png.resize(200, 0);
    expectRefusedAndUnchanged(png, "60000 x 60000");
    // Exactly one line must appear, and it names the declared size so that the reader of the log
    // can tell why the picture is absent.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, engine::log::Level::error);
    EXPECT_NE(capture.lines()[0].text.find("60000 x 60000"), std::string::npos) << capture.lines()[0].text;
}

TEST(ImageCodec, ExifOrientationSixTurnsAPhoneJpegUpright) {
    // Stored landscape 32 x 16; orientation 6 says "turn 90 degrees clockwise to show".
    const auto jpeg = engine::encodeJpeg(imagetest::quadrants(32, 16), 95);
    Picture shown;
    ASSERT_TRUE(engine::decodeImage(imagetest::withSegment(jpeg, imagetest::exifSegment(6)), shown));
    ASSERT_EQ(shown.width(), 16);
    ASSERT_EQ(shown.height(), 32);
    // Turned clockwise: the stored bottom-left (blue) is now top-left, top-left (red) top-right,
    // bottom-right (white) bottom-left, top-right (green) bottom-right.
    EXPECT_TRUE(near(shown.getPixel(3, 3), Color32{0, 0, 255, 255}, 40));
    EXPECT_TRUE(near(shown.getPixel(12, 3), Color32{255, 0, 0, 255}, 40));
    EXPECT_TRUE(near(shown.getPixel(3, 28), Color32{255, 255, 255, 255}, 40));
    EXPECT_TRUE(near(shown.getPixel(12, 28), Color32{0, 255, 0, 255}, 40));
}

TEST(ImageCodec, ExifOrientationsInEitherByteOrder) {
    const auto jpeg = engine::encodeJpeg(imagetest::quadrants(32, 16), 95);
    struct Case {
        int orientation;
        int w, h;
        Color32 topLeft;
    };
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    for (bool bigEndian : {false, true}) {
        // Orientations 5 to 8 swap width and height, while 1 to 4 keep them. Red is top left for
        // both 1 and 5, so it takes the size and the corner together to tell all eight apart.
        for (const Case& c :
             {Case{1, 32, 16, red}, Case{2, 32, 16, green}, Case{3, 32, 16, white}, Case{4, 32, 16, blue},
              Case{5, 16, 32, red}, Case{6, 16, 32, blue}, Case{7, 16, 32, white}, Case{8, 16, 32, green}}) {
            Picture shown;
            ASSERT_TRUE(engine::decodeImage(
                imagetest::withSegment(jpeg, imagetest::exifSegment(c.orientation, bigEndian)), shown));
            EXPECT_EQ(shown.width(), c.w) << c.orientation;
            EXPECT_EQ(shown.height(), c.h) << c.orientation;
            EXPECT_TRUE(near(shown.getPixel(2, 2), c.topLeft, 40))
                << c.orientation << " big-endian " << bigEndian;
        }
    }
}

TEST(ImageCodec, EncodingAnEmptyPictureGivesNoBytes) {
    EXPECT_TRUE(engine::encodePng(Picture{}).empty());
    EXPECT_TRUE(engine::encodeJpeg(Picture{}).empty());
}

// The capture lives as long as the test, so lines logged by any read in it are counted; a test
// that reads in a loop has to clear it between reads.
class ReadFileBytes : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    engine::log::LogCapture capture;

    void write(const std::string& name, const std::string& content) {
        // The stream is a temporary and closes at the end of the statement, so the content is in
        // the file before a test reads it. Binary mode keeps the bytes as given.
        std::ofstream(dir.file(name), std::ios::binary) << content;
    }
};

TEST_F(ReadFileBytes, ReadsEveryByte) {
    // The length is passed because the text begins with a zero byte, which would otherwise end it
    // at once.
    write("a.bin", std::string("\x00\x01\xFFxyz", 6));
    const auto bytes = engine::readFileBytes(dir.file("a.bin"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0, 1, 0xFF, 'x', 'y', 'z'}));
    EXPECT_EQ(capture.errorCount(), 0u);
}

TEST_F(ReadFileBytes, RefusesWhatIsNoReadableFileWithOneErrorLine) {
    write("empty.bin", "");
    std::filesystem::create_directory(dir.file("folder"));
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("missing.png"), "No file at path: "},
        {dir.file("folder"), "Cannot read a folder as a file: "},
        {dir.file("empty.bin"), "File is empty: "},
    };
    for (const auto& [path, line] : cases) {
        // Clearing first lets the count of one hold for each path separately.
        capture.clear();
        EXPECT_FALSE(engine::readFileBytes(path)) << path;
        ASSERT_EQ(capture.lines().size(), 1u) << path;
        EXPECT_EQ(capture.lines()[0].text, line + path);
    }
}

TEST_F(ReadFileBytes, RefusesAFileTooLarge) {
    {
        // The inner block closes the file before it is read. Seeking to the cap and writing one
        // byte makes it maxFileBytes + 1 long without writing all the bytes before it.
        std::ofstream out(dir.file("big.bin"), std::ios::binary);
        out.seekp(static_cast<std::streamoff>(engine::maxFileBytes));  // one byte past the cap
        out.put('x');
    }
    EXPECT_FALSE(engine::readFileBytes(dir.file("big.bin")));
    EXPECT_EQ(capture.errorCount(), 1u);
}

TEST_F(ReadFileBytes, RefusesAnUnreadableFile) {
    // Removing the permissions does not stop root from reading, so the refusal could not be seen
    // there.
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    write("secret.bin", "abc");
    std::filesystem::permissions(dir.file("secret.bin"), std::filesystem::perms::none);
    EXPECT_FALSE(engine::readFileBytes(dir.file("secret.bin")));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "Cannot open file: " + dir.file("secret.bin"));
}

}  // namespace
