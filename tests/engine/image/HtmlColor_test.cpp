/*
 * Checks HTML colour text in both directions: which strings parse and to which bytes, and how a
 * colour is written back. A table of parameters covers the accepted and refused forms, while
 * separate tests look at exact channel values, rounding, clamping and the round trip.
 */
#include "engine/image/HtmlColor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::Color32;

// An empty expected value means that the text must be refused.
struct ParseCase {
    std::string text;
    std::optional<Color32> expected;
};

class HtmlColorParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(HtmlColorParse, GivesTheBytesOrFails) {
    const ParseCase& c = GetParam();
    const auto parsed = engine::parseHtmlColor(c.text);
    // Both sides must agree on success before the parsed colour is read; a mismatch ends the test
    // here, so an empty result is not dereferenced. Comparing as bytes keeps float rounding out of
    // it.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (c.expected) {
        EXPECT_EQ(parsed->toColor32(), *c.expected) << c.text;
    }
}

// In the short forms each digit is doubled: "#F80" is FF, 88, 00, and a fourth digit gives alpha.
// The last case passes its length so that the zero byte stays in the string; with 7 characters it
// has a valid length and must fail because of that byte.
INSTANTIATE_TEST_SUITE_P(
    Forms, HtmlColorParse,
    ::testing::Values(
        // Valid hexadecimal forms, either case.
        ParseCase{"#FF0000", Color32{255, 0, 0, 255}}, ParseCase{"#00ff7f", Color32{0, 255, 127, 255}},
        ParseCase{"#aBcDeF", Color32{0xAB, 0xCD, 0xEF, 255}},
        ParseCase{"#F80", Color32{0xFF, 0x88, 0x00, 255}},
        ParseCase{"#f80c", Color32{0xFF, 0x88, 0x00, 0xCC}},
        ParseCase{"#11223344", Color32{0x11, 0x22, 0x33, 0x44}},
        ParseCase{"#FFFFFF00", Color32{255, 255, 255, 0}},
        // Names.
        ParseCase{"red", Color32{255, 0, 0, 255}}, ParseCase{"darkblue", Color32{0, 0, 139, 255}},
        ParseCase{"lightblue", Color32{173, 216, 230, 255}}, ParseCase{"grey", Color32{128, 128, 128, 255}},
        ParseCase{"gray", Color32{128, 128, 128, 255}}, ParseCase{"magenta", Color32{255, 0, 255, 255}},
        ParseCase{"orange", Color32{255, 165, 0, 255}}, ParseCase{"navy", Color32{0, 0, 128, 255}},
        // Failures: empty, missing '#', wrong lengths, too long, not hex, blanks, unknown names.
        ParseCase{"", std::nullopt}, ParseCase{"#", std::nullopt}, ParseCase{"FF0000", std::nullopt},
        ParseCase{"#F", std::nullopt}, ParseCase{"#FF", std::nullopt}, ParseCase{"#FF000", std::nullopt},
        ParseCase{"#FF00000", std::nullopt}, ParseCase{"#FF0000000", std::nullopt},
        ParseCase{"#FF00000000000000", std::nullopt}, ParseCase{"#GG0000", std::nullopt},
        ParseCase{"#FF00 0", std::nullopt}, ParseCase{" #FF0000", std::nullopt},
        ParseCase{"#FF0000 ", std::nullopt}, ParseCase{"#-F0000", std::nullopt},
        ParseCase{"##F0000", std::nullopt}, ParseCase{"Red", std::nullopt}, ParseCase{"reed", std::nullopt},
        ParseCase{"rgb(1,2,3)", std::nullopt},
        ParseCase{std::string("#FF\0"
                              "000",
                              7),
                  std::nullopt}));

TEST(HtmlColor, RedParsesToExactChannels) {
    const auto red = engine::parseHtmlColor("#FF0000");
    ASSERT_TRUE(red);
    // Exact comparison is right here, since 255 / 255 and 0 / 255 have no rounding error.
    EXPECT_EQ(red->r, 1.0f);
    EXPECT_EQ(red->g, 0.0f);
    EXPECT_EQ(red->b, 0.0f);
    EXPECT_EQ(red->a, 1.0f);
}

TEST(HtmlColor, ChannelsAreByteOver255) {
    const auto c = engine::parseHtmlColor("#807F01");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c->g, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(c->b, 1.0f / 255.0f);
}

TEST(HtmlColor, FormatsAsUpperCaseRrggbbaaAndReadsBack) {
    EXPECT_EQ(engine::toHtmlColor(engine::Color{1.0f, 0.0f, 0.0f, 1.0f}), "#FF0000FF");
    // A channel of 0.5 is 127.5 of 255 and rounds up to 0x80; cutting off the fraction would give
    // 7F.
    EXPECT_EQ(engine::toHtmlColor(engine::Color{0.0f, 0.5f, 1.0f, 0.0f}), "#0080FF00");
    // Out of range channels are clamped rather than wrapped.
    EXPECT_EQ(engine::toHtmlColor(engine::Color{2.0f, -1.0f, 0.0f, 1.0f}), "#FF0000FF");
    // Steps of 5 reach both 0 and 255. Each value goes from bytes to floats, to text and back, so
    // a rounding error of one in any stage would show.
    for (int v = 0; v < 256; v += 5) {
        const Color32 bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(255 - v),
                            static_cast<std::uint8_t>(v / 2), static_cast<std::uint8_t>(v)};
        const auto back = engine::parseHtmlColor(engine::toHtmlColor(bytes.toColor()));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toColor32(), bytes);
    }
}

}  // namespace
