#include "engine/storage/Base64.h"

#include <gtest/gtest.h>

#include <random>

namespace engine {
namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

struct Vector {
    std::string_view plain;
    std::string_view encoded;
};

// RFC 4648, section 10, plus bytes that reach the last two letters of the alphabet.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"\xfb\xff", "+/8="},
    {std::string_view("\x00\x00\x00", 3), "AAAA"},
};

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(std::string(v.encoded));
        const auto plain = bytesOf(v.plain);
        EXPECT_EQ(base64Encode(plain), v.encoded);
        const auto decoded = base64Decode(v.encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, plain);
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength) {
    std::mt19937 random(7);
    for (std::size_t length = 0; length < 40; ++length) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        const std::string text = base64Encode(bytes);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(base64Decode(text), bytes) << text;
    }
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, RejectsTextsThatAreNotCanonicalBase64) {
    const std::string_view rejected[] = {
        "Zg",                          // length not a multiple of 4
        "Zg=",                         // same, with padding
        "Zm9vY",                       // one character too many
        "Z===",                        // three padding characters
        "====",                        // padding only
        "Zm9v====",                    // a whole group of padding
        "Zg==Zm9v",                    // padding before the end
        "Zm=v",                        // padding inside a group
        "=Zm9",                        // padding first
        "Zm9-",                        // URL-safe alphabet is another encoding
        "Zm9_",                        //
        "Zm9\n",                       // line breaks are not allowed
        "Zm 9",                        // nor blanks
        "Zm9\xc3",                     // nor bytes outside ASCII
        std::string_view("Zm\0v", 4),  // nor NUL
        "Zh==",                        // unused bits set: "f" is Zg==
        "Zm9=",                        // unused bits set: "fo" is Zm8=
    };
    for (std::string_view text : rejected) EXPECT_FALSE(base64Decode(text).has_value()) << text;
}

}  // namespace
}  // namespace engine
