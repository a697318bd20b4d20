/*
 * Checks what is read from the leading bytes of an image file: its type, declared size, JPEG
 * completeness and Exif orientation. The helpers forge short files that carry a size but no usable
 * picture, and the tests pass them to readImageHeader whole, cut or altered. Oversized ones go to
 * decodeImage, which must refuse them with one logged error and an empty target. Each test builds
 * its own bytes and shares no state.
 */
#include "engine/image/ImageHeader.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/ImageTestFiles.h"

namespace {

using engine::ImageFileType;
using Bytes = std::vector<std::uint8_t>;

// Overwrites bytes in place, lowest first, and never grows b, so the caller must size it
// beforehand. With a count of 2, 30000 (0x7530) becomes 0x30, 0x75.
void putLe(Bytes& b, std::size_t at, std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// JPEG stores the high byte first and height before width. A segment length counts its own two
// bytes, so 0x000B covers 2 + 1 + 4 + 1 + 3. In the scan data, FF 00 is a stuffed byte and FF D0 a
// restart marker; neither ends the scan.
Bytes jpegHeader(std::uint16_t w, std::uint16_t h) {
    return {0xFF,
            0xD8,  // SOI
            0xFF,
            0xC0,
            0x00,
            0x0B,
            8,
            static_cast<std::uint8_t>(h >> 8),
            static_cast<std::uint8_t>(h),
            static_cast<std::uint8_t>(w >> 8),
            static_cast<std::uint8_t>(w),
            1,
            1,
            0x11,
            0,  // SOF0
            0xFF,
            0xDA,
            0x00,
            0x08,
            1,
            1,
            0,
            0,
            0x3F,
            0,  // SOS
            0x12,
            0xFF,
            0x00,
            0x34,
            0xFF,
            0xD0,
            0x56,  // data
            0xFF,
            0xD9};  // EOI
}

Bytes gifHeader(std::uint16_t screenW, std::uint16_t screenH, std::uint16_t frameW, std::uint16_t frameH) {
    Bytes b = {'G',  'I', 'F',  '8',  '9', 'a', 0, 0, 0, 0, 0,
               0,    0,   0x21, 0xF9, 4,   0,   0, 0, 0, 0,  // a graphic control extension to skip
               0x2C, 0,   0,    0,    0,   0,   0, 0, 0, 0};
    // These offsets depend on the array above: the control extension fills 13 to 20, the image
    // descriptor starts at 21, and its width and height follow four position bytes.
    putLe(b, 6, screenW, 2);
    putLe(b, 8, screenH, 2);
    putLe(b, 26, frameW, 2);
    putLe(b, 28, frameH, 2);
    return b;
}

Bytes bmpHeader(std::int32_t w, std::int32_t h) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe(b, 14, 40, 4);
    putLe(b, 18, static_cast<std::uint32_t>(w), 4);
    // A negative height marks rows stored top-down; the cast keeps its bits, so -299 is written as
    // 0xFFFFFED5.
    putLe(b, 22, static_cast<std::uint32_t>(h), 4);
    return b;
}

Bytes webpHeader(const char* chunk, std::uint32_t w, std::uint32_t h) {
    Bytes b(30, 0);
    std::copy_n("RIFF", 4, b.begin());
    std::copy_n("WEBP", 4, b.begin() + 8);
    std::copy_n(chunk, 4, b.begin() + 12);
    const std::string kind(chunk, 4);
    if (kind == "VP8X") {
        putLe(b, 24, w - 1, 3);
        putLe(b, 27, h - 1, 3);
    } else if (kind == "VP8L") {
        b[20] = 0x2F;
        // Each side is stored minus one in 14 bits, width lowest: 16384 x 3 gives 16383 | (2 <<
        // 14) = 49151. A greater width would spill into the height bits.
        putLe(b, 21, (w - 1) | ((h - 1) << 14), 4);
    } else {
        b[23] = 0x9D;
        b[24] = 0x01;
        b[25] = 0x2A;
        putLe(b, 26, w, 2);
        putLe(b, 28, h, 2);
    }
    return b;
}

struct HeaderCase {
    std::string name;
    Bytes bytes;
    ImageFileType type;
    std::int64_t width, height;
};

TEST(ImageHeader, ReadsTheDeclaredSizeOfEachType) {
    // The two GIF cases pin down that the larger of screen and frame is reported: the 100 x 50
    // screen in one, the 30000 x 20 frame in the other.
    const HeaderCase cases[] = {
        {"png", imagetest::pngHeader(4032, 3024), ImageFileType::png, 4032, 3024},
        {"png huge", imagetest::pngHeader(60000, 60000), ImageFileType::png, 60000, 60000},
        {"jpeg", jpegHeader(1080, 1920), ImageFileType::jpeg, 1080, 1920},
        {"gif", gifHeader(100, 50, 10, 10), ImageFileType::gif, 100, 50},
        {"gif frame larger than screen", gifHeader(10, 10, 30000, 20), ImageFileType::gif, 30000, 20},
        {"bmp", bmpHeader(300, 299), ImageFileType::bmp, 300, 299},
        {"bmp top-down", bmpHeader(300, -299), ImageFileType::bmp, 300, 299},
        {"webp lossy", webpHeader("VP8 ", 640, 480), ImageFileType::webp, 640, 480},
        {"webp lossless", webpHeader("VP8L", 16384, 3), ImageFileType::webp, 16384, 3},
        {"webp extended", webpHeader("VP8X", 20000, 1), ImageFileType::webp, 20000, 1},
    };
    for (const HeaderCase& c : cases) {
        const auto header = engine::readImageHeader(c.bytes);
        // Ends the test on an empty result, which the lines below would dereference.
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->type, c.type) << c.name;
        EXPECT_EQ(header->width, c.width) << c.name;
        EXPECT_EQ(header->height, c.height) << c.name;
    }
}

TEST(ImageHeader, CutOrUnknownHeadersGiveNothing) {
    const Bytes jpeg = jpegHeader(10, 10);
    const Bytes png = imagetest::pngHeader(1, 1);
    const std::pair<std::string, Bytes> cases[] = {
        {"empty", {}},
        {"png signature only", Bytes(png.begin(), png.begin() + 8)},
        {"jpeg before its frame header", Bytes(jpeg.begin(), jpeg.begin() + 6)},
        {"jpeg without a frame header", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9}},
        {"bmp without an info header", {'B', 'M', 0, 0}},
        {"riff that is not webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"tga-like bytes", Bytes(40, 0)},
    };
    for (const auto& [name, bytes] : cases) EXPECT_FALSE(engine::readImageHeader(bytes)) << name;
}

TEST(ImageHeader, JpegCompletenessFollowsTheScanToItsEnd) {
    const Bytes whole = jpegHeader(8, 8);
    EXPECT_TRUE(engine::readImageHeader(whole)->complete);
    const Bytes cut(whole.begin(), whole.end() - 2);
    EXPECT_FALSE(engine::readImageHeader(cut)->complete);
    Bytes withTem = whole;  // a marker without a length inside the scan
    // A reader that expected a length after FF 01 would take 77 FF as 30719 and jump past the end
    // marker.
    withTem.insert(withTem.end() - 2, {0xFF, 0x01, 0x77});
    EXPECT_TRUE(engine::readImageHeader(withTem)->complete);
    Bytes trailing = whole;  // data after the end marker (some phones append some)
    trailing.insert(trailing.end(), {1, 2, 3});
    EXPECT_TRUE(engine::readImageHeader(trailing)->complete);
}

TEST(ImageHeader, OversizedDeclarationsAreRefusedBeforeDecoding) {
    const std::pair<std::string, Bytes> cases[] = {
        {"png side", imagetest::pngHeader(16385, 10)}, {"png megapixels", imagetest::pngHeader(8000, 8000)},
        {"jpeg side", jpegHeader(100, 20000)},         {"gif frame", gifHeader(10, 10, 30000, 20)},
        {"bmp top-down", bmpHeader(10, -20000)},       {"webp extended", webpHeader("VP8X", 16000, 16000)},
    };
    for (const auto& [name, bytes] : cases) {
        engine::log::LogCapture capture;
        engine::Picture target;
        EXPECT_FALSE(engine::decodeImage(bytes, target)) << name;
        EXPECT_TRUE(target.empty()) << name;
        ASSERT_EQ(capture.lines().size(), 1u) << name;
        EXPECT_EQ(capture.lines()[0].level, engine::log::Level::error) << name;
        // Decoding these bytes would fail anyway, so the text is what shows that the declared size
        // was the reason.
        EXPECT_NE(capture.lines()[0].text.find("Image refused"), std::string::npos) << name;
    }
}

TEST(ExifOrientation, ReadsTheTagOrNothing) {
    auto payload = [](const Bytes& segment) { return Bytes(segment.begin() + 4, segment.end()); };
    for (int o = 1; o <= 8; ++o) {
        EXPECT_EQ(engine::readExifOrientation(payload(imagetest::exifSegment(o, false))), o);
        EXPECT_EQ(engine::readExifOrientation(payload(imagetest::exifSegment(o, true))), o);
    }
    EXPECT_FALSE(engine::readExifOrientation(payload(imagetest::exifSegment(0))));
    EXPECT_FALSE(engine::readExifOrientation(payload(imagetest::exifSegment(9))));
    Bytes cut = payload(imagetest::exifSegment(6));
    // Leaves 22 of 32 bytes. The entry starts at 16, so its tag and type remain but its value is
    // gone.
    cut.resize(cut.size() - 10);  // the entry is cut in half
    EXPECT_FALSE(engine::readExifOrientation(cut));
    Bytes badOffset = payload(imagetest::exifSegment(6));
    // Changes the little-endian offset from 8 to 240, in a payload of 32 bytes.
    badOffset[10] = 0xF0;  // IFD0 offset far past the end
    EXPECT_FALSE(engine::readExifOrientation(badOffset));
    Bytes notExif = payload(imagetest::exifSegment(6));
    notExif[0] = 'X';
    EXPECT_FALSE(engine::readExifOrientation(notExif));
}

}  // namespace
