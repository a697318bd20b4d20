/*
 * Checks the GIF decoder against files assembled in memory by a small encoder, so the expected
 * pixels are known exactly. Colour indices pass through lzwCodes, which turns them into codes, and
 * packCodes, which turns those into bytes; GifFile::build then wraps the bytes in headers, colour
 * tables and sub-blocks. The two LZW helpers must follow the table a decoder builds, or the code
 * widths drift apart and the rest of the stream is unreadable. Refusal cases mostly start from a
 * sound file and damage one part, then require the target picture to stay as it was.
 */
#include "engine/image/GifDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/image/ImageCodec.h"
#include "engine/image/ImageTestFiles.h"

namespace {

using engine::Color32;
using engine::Picture;
using engine::PixelFormat;
using Bytes = std::vector<std::uint8_t>;

// LZW codes for `indices` as a GIF encoder makes them: a clear code, then the longest
// known string each step (so runs give string codes and the code defined in the same
// step), an end code unless `withEnd` is false. A clear code restarts the table after
// every `clearEvery` codes when given; otherwise the table fills to 4096 and stays full.
std::vector<unsigned> lzwCodes(int minCodeSize, const Bytes& indices, bool withEnd = true,
                               std::size_t clearEvery = 0) {
    // Codes below clear stand for the colours themselves, and strings are numbered from end + 1.
    // With a minimum code size of 2, colours are 0 to 3, clear is 4, end is 5 and the first string
    // is 6.
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
    unsigned next = end + 1;
    std::vector<unsigned> codes{clear};
    std::size_t sinceClear = 0;
    std::optional<unsigned> prefix;
    // Writes one code and returns true when a clear code followed it. The caller must then not
    // record the string it was about to define, because the decoder has dropped its table too.
    auto emit = [&](unsigned code) {
        codes.push_back(code);
        // The number advances with the code written, whether or not the caller records a string,
        // which keeps the numbering in step with the decoder. At 4096 it stops, as codes have at
        // most 12 bits.
        if (next < 4096) ++next;
        if (clearEvery && ++sinceClear == clearEvery) {
            codes.push_back(clear);
            table.clear();
            next = end + 1;
            sinceClear = 0;
            return true;
        }
        return false;
    };
    for (std::uint8_t index : indices) {
        if (!prefix) {
            prefix = index;
            continue;
        }
        // The prefix grows for as long as the table knows the longer string, and nothing is
        // written meanwhile.
        if (auto found = table.find({*prefix, index}); found != table.end()) {
            prefix = found->second;
            continue;
        }
        const unsigned defined = next;
        // The new string can be used by the very next code. Indices 0, 0, 0 write code 0 and
        // define 6 as "0 0"; the remaining two zeros then go out as 6, which the decoder has not
        // finished defining when it reads it.
        if (!emit(*prefix) && defined < 4096) table[{*prefix, index}] = defined;
        prefix = index;
    }
    // The last string has no following index to push it out. It skips emit, so no clear code is
    // added after it; with no indices at all there is nothing to write here.
    if (prefix) codes.push_back(*prefix);
    if (withEnd) codes.push_back(end);
    return codes;
}

// Codes packed least significant bit first, each at the width a decoder reads it at: the
// width grows when the table a decoder builds (one entry per code after the first since
// a clear) reaches the next power of two, up to 12 bits.
Bytes packCodes(int minCodeSize, const std::vector<unsigned>& codes) {
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    // Mirrors the decoder's next free entry, which runs one code behind the encoder's own count.
    unsigned next = end + 1;
    int width = minCodeSize + 1;
    bool previous = false;
    std::uint64_t bits = 0;
    int count = 0;
    Bytes out;
    for (unsigned code : codes) {
        // New bits go above those still waiting. Fewer than 8 wait after the inner loop and a code
        // adds at most 12, so the 64-bit buffer cannot overflow.
        bits |= std::uint64_t{code} << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
        // The clear code itself has gone out at the old width; the narrow width applies from the
        // code after it.
        if (code == clear) {
            next = end + 1;
            width = minCodeSize + 1;
            previous = false;
        } else if (code != end) {
            if (previous && next < 4096) ++next;
            previous = true;
            // For the codes 4, 0, 1, 2, 3, 5 at minimum size 2, the entry count reaches 8 after
            // code 2, so 3 and 5 take 4 bits where the others took 3. The 20 bits pack to 0x44,
            // 0x34, 0x05.
            if (next == (1u << width) && width < 12) ++width;
        }
    }
    // The unused high bits of the last byte stay zero.
    if (count > 0) out.push_back(static_cast<std::uint8_t>(bits));
    return out;
}

// A GIF file with one frame, assembled from its parts.
struct GifFile {
    std::string signature = "GIF89a";
    int screenWidth = 0, screenHeight = 0;  // 0: the frame's size
    std::vector<Color32> global;            // 2, 4, ... 256 colours, or none
    int transparent = -1;                   // a Graphic Control Extension naming it when >= 0
    Bytes extensions;                       // extension blocks before the frame, as they stand
    int width = 1, height = 1, left = 0, top = 0;
    bool interlaced = false;
    std::vector<Color32> local;
    int minCodeSize = 2;
    Bytes data;  // the frame's LZW data, cut into sub-blocks when built

    // GIF stores 16-bit numbers low byte first: 300 is 0x012C and is written as 0x2C, 0x01.
    static void put16(Bytes& out, int v) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    // The low three bits hold n for a table of 2 << n colours, and 0x80 says that a table follows.
    // Four colours give 0x81 and 256 give 0x87. The table is written without padding, so its size
    // must be an exact power of two or the blocks after it shift.
    static std::uint8_t tableFlags(const std::vector<Color32>& table) {
        if (table.empty()) return 0;
        int n = 0;
        while ((2u << n) < table.size()) ++n;
        return static_cast<std::uint8_t>(0x80 | n);
    }
    static void putTable(Bytes& out, const std::vector<Color32>& table) {
        for (const Color32& c : table) out.insert(out.end(), {c.r, c.g, c.b});
    }

    Bytes build() const {
        Bytes out(signature.begin(), signature.end());
        put16(out, screenWidth ? screenWidth : width);
        put16(out, screenHeight ? screenHeight : height);
        out.insert(out.end(), {tableFlags(global), 0, 0});
        putTable(out, global);
        out.insert(out.end(), extensions.begin(), extensions.end());
        // The extension applies to the frame that follows it, so it goes last before the image
        // block. Its flags byte is 1, meaning the transparent index is in use, and the two zeros
        // after that are the delay.
        if (transparent >= 0) {
            out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(transparent), 0});
        }
        out.push_back(0x2C);
        put16(out, left);
        put16(out, top);
        put16(out, width);
        put16(out, height);
        out.push_back(static_cast<std::uint8_t>(tableFlags(local) | (interlaced ? 0x40 : 0)));
        putTable(out, local);
        out.push_back(static_cast<std::uint8_t>(minCodeSize));
        // A sub-block's length is a single byte, hence the limit of 255. Empty data writes no
        // sub-block at all, leaving just the terminator below.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t size = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(size));
            out.insert(out.end(), data.begin() + static_cast<long>(at),
                       data.begin() + static_cast<long>(at + size));
        }
        // The zero-length sub-block ends the frame's data, and 0x3B is the file's trailer.
        out.insert(out.end(), {0, 0x3B});
        return out;
    }
};

const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

// The 2 x 2 four-colour picture: red green / blue white.
GifFile fourColours() {
    GifFile gif;
    gif.width = gif.height = 2;
    gif.global = {red, green, blue, white};
    gif.data = packCodes(2, lzwCodes(2, {0, 1, 2, 3}));
    return gif;
}

// Reads row by row from the top left, the order in which a frame that is not interlaced stores its
// indices, so the result compares directly with a list of colours.
std::vector<Color32> pixelsOf(const Picture& p) {
    std::vector<Color32> all;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) all.push_back(p.getPixel(x, y));
    }
    return all;
}

TEST(GifDecoder, TwoByTwoFourColourPicture) {
    const Bytes file = fourColours().build();
    for (bool throughCodec : {false, true}) {
        // The target starts with another size and format, so both must come from the file, while
        // the mip chain request must survive.
        Picture p(3, 3, PixelFormat::rgba32, true);
        ASSERT_TRUE(throughCodec ? engine::decodeImage(file, p) : engine::decodeGif(file, p));
        EXPECT_EQ(p.width(), 2);
        EXPECT_EQ(p.height(), 2);
        EXPECT_EQ(p.format(), PixelFormat::rgb24);
        EXPECT_TRUE(p.hasMipChain()) << "decoding keeps the mip chain request";
        EXPECT_EQ(pixelsOf(p), (std::vector<Color32>{red, green, blue, white})) << throughCodec;
    }
}

TEST(GifDecoder, InterlacedRowsComeBackInPictureOrder) {
    // One colour a row; an interlaced frame stores rows 0, 4, 2, 6, 1, 3, 5, 7.
    GifFile gif;
    gif.width = 1;
    gif.height = 8;
    // Red and blue both change with y, so two rows cannot be mistaken for one another.
    for (int y = 0; y < 8; ++y) {
        gif.global.push_back(
            Color32{static_cast<std::uint8_t>(y * 30), 7, static_cast<std::uint8_t>(255 - y), 255});
    }
    const Bytes stored = {0, 4, 2, 6, 1, 3, 5, 7};
    gif.minCodeSize = 3;
    gif.data = packCodes(3, lzwCodes(3, stored));
    for (bool interlaced : {true, false}) {
        gif.interlaced = interlaced;
        Picture p;
        ASSERT_TRUE(engine::decodeGif(gif.build(), p));
        ASSERT_EQ(p.height(), 8);
        for (int y = 0; y < 8; ++y) {
            // The same data is read both ways. With the flag set, row y has colour y again;
            // without it, rows come out as stored, so row 1 shows colour 4.
            const std::size_t index =
                interlaced ? static_cast<std::size_t>(y) : stored[static_cast<std::size_t>(y)];
            EXPECT_EQ(p.getPixel(0, y), gif.global[index]) << "row " << y << " interlaced " << interlaced;
        }
    }
}

TEST(GifDecoder, LocalColourTableOverridesTheGlobalOne) {
    GifFile gif = fourColours();
    const Color32 a{10, 20, 30, 255}, b{40, 50, 60, 255}, c{70, 80, 90, 255}, d{1, 2, 3, 255};
    // The frame data keeps its indices 0 to 3 and the global table stays in the file, so a decoder
    // using the wrong table would give red, green, blue and white.
    gif.local = {a, b, c, d};
    Picture p;
    ASSERT_TRUE(engine::decodeGif(gif.build(), p));
    EXPECT_EQ(pixelsOf(p), (std::vector<Color32>{a, b, c, d}));
}

TEST(GifDecoder, TransparentColourHasAlphaZeroAndTheOthersAreOpaque) {
    GifFile gif = fourColours();
    gif.transparent = 1;
    Picture p;
    ASSERT_TRUE(engine::decodeGif(gif.build(), p));
    EXPECT_EQ(p.format(), PixelFormat::rgba32);
    EXPECT_EQ(p.getPixel(0, 0), red);
    // Index 1 is the top-right pixel. Just its alpha is checked, so the colour beneath a
    // transparent pixel is left open.
    EXPECT_EQ(p.getPixel(1, 0).a, 0);
    EXPECT_EQ(p.getPixel(0, 1), blue);
    EXPECT_EQ(p.getPixel(1, 1), white);

    // The same extension without its transparency flag leaves the picture opaque.
    Bytes noFlag = fourColours().build();
    const Bytes extension = {0x21, 0xF9, 4, 0, 0, 0, 1, 0};
    // Blocks begin after the 6-byte signature, the 7-byte screen descriptor and four colours of 3
    // bytes. The picture is still rgba32 from the first decode, so the check below also shows that
    // the format is set back.
    noFlag.insert(noFlag.begin() + 13 + 12, extension.begin(), extension.end());
    ASSERT_TRUE(engine::decodeGif(noFlag, p));
    EXPECT_EQ(p.format(), PixelFormat::rgb24);
}

TEST(GifDecoder, FrameSmallerThanTheScreenGivesAPictureOfTheFrame) {
    GifFile gif = fourColours();
    gif.screenWidth = 10;
    gif.screenHeight = 10;
    // The frame lies inside the 10 x 10 screen, covering columns 4 and 5 and rows 5 and 6. Neither
    // the screen size nor this offset may show in the picture.
    gif.left = 4;
    gif.top = 5;
    Picture p;
    ASSERT_TRUE(engine::decodeGif(gif.build(), p));
    EXPECT_EQ(p.width(), 2);
    EXPECT_EQ(p.height(), 2);
    EXPECT_EQ(pixelsOf(p), (std::vector<Color32>{red, green, blue, white}));
}

TEST(GifDecoder, OtherExtensionsAndTheOlderSignatureAreRead) {
    GifFile gif = fourColours();
    gif.signature = "GIF87a";
    // The second extension has two sub-blocks, of 11 and 3 bytes, so a reader must go on to the
    // zero length rather than stop after the first one.
    gif.extensions = {0x21, 0xFE, 3,  'h', 'e', 'y', 0,  // comment
                      0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    Picture p;
    ASSERT_TRUE(engine::decodeGif(gif.build(), p));
    EXPECT_EQ(pixelsOf(p), (std::vector<Color32>{red, green, blue, white}));
}

TEST(GifDecoder, LargerPicturesMatchWhatWasEncoded) {
    // Noise fills the code table to 4096 entries (it then stays full), runs give long
    // strings and codes used in the step that defines them, clear codes restart the table.
    enum class Pattern { noise, bands, solid };
    struct Case {
        const char* name;
        Pattern pattern;
        int width, height, minCodeSize, colours;
        std::size_t clearEvery;
        bool withEnd;
    };
    // The solid picture makes strings one pixel longer with each code, so its 10000 pixels take
    // about 140 codes, nearly all used as soon as they are defined. Without an end code, the
    // decoder has to finish by the number of pixels.
    for (const Case& c :
         {Case{"noise, 256 colours", Pattern::noise, 300, 200, 8, 256, 0, true},
          Case{"noise, cleared every 1000 codes", Pattern::noise, 123, 77, 8, 256, 1000, true},
          Case{"bands, 16 colours", Pattern::bands, 257, 64, 4, 16, 0, true},
          Case{"one colour", Pattern::solid, 100, 100, 2, 4, 0, true},
          Case{"no end code", Pattern::bands, 40, 30, 3, 8, 0, false}}) {
        GifFile gif;
        gif.width = c.width;
        gif.height = c.height;
        gif.minCodeSize = c.minCodeSize;
        for (int i = 0; i < c.colours; ++i) {
            // Red equals the index, so all colours of a table differ and a wrong index cannot go
            // unnoticed.
            gif.global.push_back(Color32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                         static_cast<std::uint8_t>(i * 7), 255});
        }
        Bytes indices;
        std::uint32_t seed = 12345;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // A fixed start value gives the same noise on each run. The index comes from the
                // top byte because the low bits of such a generator repeat after short periods.
                seed = seed * 1664525u + 1013904223u;
                const int index = c.pattern == Pattern::noise   ? static_cast<int>(seed >> 24) % c.colours
                                  : c.pattern == Pattern::bands ? (x / 9 + y / 5) % c.colours
                                                                : c.colours - 1;
                indices.push_back(static_cast<std::uint8_t>(index));
            }
        }
        gif.data = packCodes(c.minCodeSize, lzwCodes(c.minCodeSize, indices, c.withEnd, c.clearEvery));
        Picture p;
        ASSERT_TRUE(engine::decodeGif(gif.build(), p)) << c.name;
        ASSERT_EQ(p.width(), c.width);
        // The comparison stops at the first difference and reports once for the picture, instead
        // of up to 60000 times.
        bool same = true;
        for (int y = 0; y < c.height && same; ++y) {
            for (int x = 0; x < c.width && same; ++x) {
                same = p.getPixel(x, y) == gif.global[indices[static_cast<std::size_t>(y) * c.width + x]];
            }
        }
        EXPECT_TRUE(same) << c.name;
    }
}

// Streams the platform's GIF decoder crashed on: a wild free on the first, an
// out-of-bounds write in its LZW decoder on the second.
const Bytes crashFile1 = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
    0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x2C, 0x00, 0x47, 0x49, 0x01, 0x7D, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12,
    0x21, 0x31, 0x41, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5,
    0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0xF5, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x00,
    0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0x81, 0xD1, 0x91, 0xA1, 0x08, 0x23,
    0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17,
    0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,
    0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
    0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C,
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

Bytes crashFile2() {
    Bytes b = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x04, 0x01, 0x23, 0x00, 0x00,
               0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x05, 0x05, 0x05, 0x05,
               0x05, 0x05, 0x15, 0x01, 0x05, 0x04, 0x05, 0x05, 0x05, 0x05};
    b.insert(b.end(), 102, 0x3F);
    b.insert(b.end(), 25, 0x05);
    const Bytes tail = {0x0D, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05,
                        0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x1A, 0x61, 0x01};
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

TEST(GifDecoder, MalformedFilesAreRefusedAndLeaveThePictureUnchanged) {
    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    auto add = [&](std::string name, Bytes bytes) { cases.push_back({std::move(name), std::move(bytes)}); };
    // Takes raw codes, so a case can hold sequences that lzwCodes would not produce. The frame
    // stays 2 x 2 with four colours.
    auto withCodes = [](std::vector<unsigned> codes) {
        GifFile gif = fourColours();
        gif.data = packCodes(2, codes);
        return gif.build();
    };
    // Returns the unbuilt file so that a case can still change its tables before calling build.
    auto withIndices = [](Bytes indices) {
        GifFile gif = fourColours();
        gif.data = packCodes(2, lzwCodes(2, indices));
        return gif;
    };

    // Cut anywhere before the frame data's terminator (the trailer alone may be missing).
    const Bytes sound = fourColours().build();
    // The longest cut drops the last two bytes, the data's terminator and the trailer. A file
    // short of the trailer alone is deliberately left out.
    for (std::size_t keep = 0; keep + 1 < sound.size(); ++keep) {
        add("cut to " + std::to_string(keep), Bytes(sound.begin(), sound.begin() + static_cast<long>(keep)));
    }
    // After a clear code the table holds 4 colours, clear (4) and end (5); 6 is defined
    // by the second code, so it cannot come first, and 7 cannot come second.
    add("code beyond the table", withCodes({4, 0, 7, 1, 5}));
    add("string code right after a clear", withCodes({4, 6, 1, 5}));
    // Codes 0 and 1 define 6, then the clear code drops it; a decoder that kept old entries would
    // accept this stream.
    add("string code after a clear mid-stream", withCodes({4, 0, 1, 4, 6, 5}));
    GifFile twoColours = withIndices({0, 1, 1, 3});
    // The table shrinks after encoding, so index 3 still fits the code size but has no colour
    // behind it.
    twoColours.global = {red, green};
    add("colour index beyond the colour table", twoColours.build());
    GifFile transparentOutside = twoColours;
    // Naming index 3 transparent does not make it valid, although its colour would not be seen.
    transparentOutside.transparent = 3;
    add("colour index beyond the table, named transparent", transparentOutside.build());
    add("more pixels than the frame", withIndices({0, 1, 2, 3, 0}).build());
    // Codes 0, 1 and 2 give three pixels and 6 stands for "0 1", so the fifth pixel falls in the
    // middle of a string. The limit must hold inside a string and not just between codes.
    add("more pixels than the frame in one string", withCodes({4, 0, 1, 2, 6, 5}));
    add("fewer pixels than the frame", withIndices({0, 1, 2}).build());
    add("no data at all", withCodes({}));
    GifFile noTable = fourColours();
    noTable.global.clear();
    add("no colour table", noTable.build());
    // The sizes lie on both sides of the range 2 to 8 that GIF allows for colour indices, while
    // the data stays packed for 2.
    for (int size : {0, 1, 9, 12}) {
        GifFile gif = fourColours();
        gif.minCodeSize = size;
        add("LZW code size " + std::to_string(size), gif.build());
    }
    // The data still holds four pixels. The first two frames have no area, and the last two
    // declare 20000 and 64 million pixels.
    for (auto [w, h] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{20000, 1}, std::pair{8000, 8000}}) {
        GifFile gif = fourColours();
        gif.width = w;
        gif.height = h;
        add("frame " + std::to_string(w) + " x " + std::to_string(h), gif.build());
    }
    // Offset 25 is the end of the global table (13 + 12 bytes), where the first block must begin.
    // The next two cases insert their bytes at the same place.
    Bytes trailerFirst(sound.begin(), sound.begin() + 25);
    trailerFirst.push_back(0x3B);
    add("trailer before the frame", trailerFirst);
    Bytes stray = sound;
    stray.insert(stray.begin() + 25, {0x01, 0x00});
    add("stray bytes before the frame", stray);
    Bytes shortControl = sound;
    // The extension declares 2 data bytes where a graphic control block has 4. Its terminator is
    // in place, so the length is the one thing wrong.
    shortControl.insert(shortControl.begin() + 25, {0x21, 0xF9, 2, 1, 0, 0});
    add("graphic control extension too short", shortControl);
    Bytes signature = sound;
    signature[4] = '8';
    add("signature GIF88a", signature);
    add("crash file 1", crashFile1);
    add("crash file 2", crashFile2());
    // Its LZW data decoded with a colour table for every index still gives no sound frame.
    Bytes crash2WithTable = crashFile2();
    // Byte 10 holds the screen descriptor's flags, and 0x87 announces 256 global colours. The loop
    // puts those 768 bytes at offset 13, right after the descriptor, so the rest of the stream
    // follows unchanged.
    crash2WithTable[10] = 0x87;
    for (int i = 0; i < 256; ++i) crash2WithTable.insert(crash2WithTable.begin() + 13, {0x10, 0x20, 0x30});
    add("crash file 2 with a colour table", crash2WithTable);

    for (const Case& c : cases) {
        Picture target = imagetest::positionPattern(3, 2, PixelFormat::rgba32);
        const Picture before = target;
        // The version shows a write even if the pixels end up the same. The codec's target below
        // is a copy and is held to the same number, so copying a picture has to carry its version
        // along.
        const auto version = target.version();
        EXPECT_FALSE(engine::decodeGif(c.bytes, target)) << c.name;
        EXPECT_EQ(pixelsOf(target), pixelsOf(before)) << c.name;
        EXPECT_EQ(target.width(), 3) << c.name;
        EXPECT_EQ(target.version(), version) << c.name;
        Picture throughCodec = before;
        EXPECT_FALSE(engine::decodeImage(c.bytes, throughCodec)) << c.name;
        EXPECT_EQ(throughCodec.version(), version) << c.name;
    }
}

}  // namespace
