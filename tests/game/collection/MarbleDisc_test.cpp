/*
 * Checks the step from picture text, an encoded image as base64, to a round picture of a requested
 * side, and the bounded cache in front of that step. discPhotoText builds inputs with a colour
 * gradient, so a pixel read back tells where in the source it was sampled. The cache tests hold
 * the pixels against a direct MakeMarbleDisc call and use pointer equality to tell a kept entry
 * from a rebuilt one. The last test covers the sprite forms, which take their picture from the
 * cache behind marbleDiscs().
 */
#include "game/collection/MarbleDisc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/image/ImageCodec.h"
#include "engine/storage/Base64.h"

namespace {

using engine::Picture;
using engine::PixelFormat;

// Picture text of a w x h picture whose colour tells each pixel's position.
std::string discPhotoText(int w, int h, PixelFormat format, std::uint8_t shade) {
    Picture p(w, h, format);
    // Red and green stay below 255: in a picture 80 wide the last column gets 79 * 255 / 80 = 251,
    // so tests must ask for a bound and not for full red.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h), shade, 255});
    return engine::base64Encode(engine::encodePng(p));
}

bool samePixels(const std::shared_ptr<Picture>& a, const std::shared_ptr<Picture>& b) {
    // Two nulls count as equal, because a bad text or side 0 must give nothing by either way; one
    // null alone is a difference.
    if (!a || !b) return !a && !b;
    return a->width() == b->width() && a->height() == b->height() && a->format() == b->format() &&
           std::equal(a->pixels().begin(), a->pixels().end(), b->pixels().begin(), b->pixels().end());
}

TEST(MakeMarbleDisc, ScalesIntoTheSquareAndCutsTheDiscOfTheMask) {
    // Even side 40: r = 20; row 0 keeps only column 20, row 20 keeps every column.
    for (PixelFormat format : {PixelFormat::rgb24, PixelFormat::rgba32}) {
        const auto disc = game::MakeMarbleDisc(discPhotoText(80, 20, format, 7), 40);
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->width(), 40);
        EXPECT_EQ(disc->height(), 40);
        EXPECT_EQ(disc->format(), PixelFormat::rgba32);
        EXPECT_FALSE(disc->hasMipChain());
        // The expected alphas fit a disc around (20, 20) that includes its rim: (20, 0) lies at 20
        // * 20 = 400 = r * r and stays, (19, 0) lies at 1 + 400 = 401 and goes.
        EXPECT_EQ(disc->getPixel(20, 0).a, 255);
        EXPECT_EQ(disc->getPixel(19, 0).a, 0);
        EXPECT_EQ(disc->getPixel(0, 0).a, 0);
        EXPECT_EQ(disc->getPixel(39, 39).a, 0);
        EXPECT_EQ(disc->getPixel(0, 20).a, 255);
        EXPECT_EQ(disc->getPixel(39, 20).a, 255);
        // The whole photo is squeezed into the square: column 39 samples near its last column.
        EXPECT_EQ(disc->getPixel(20, 20).b, 7);
        EXPECT_GT(disc->getPixel(39, 20).r, 240);
        EXPECT_LT(disc->getPixel(0, 20).r, 4);
    }
}

TEST(MakeMarbleDisc, NothingForTextThatDoesNotDecodeOrNoSide) {
    const std::string good = discPhotoText(8, 8, PixelFormat::rgb24, 0);
    EXPECT_FALSE(game::MakeMarbleDisc("", 10));
    EXPECT_FALSE(game::MakeMarbleDisc("%%% not base64 %%%", 10));
    EXPECT_FALSE(game::MakeMarbleDisc(engine::base64Encode(std::vector<std::uint8_t>{1, 2, 3}), 10));
    EXPECT_FALSE(game::MakeMarbleDisc(good, 0));
    EXPECT_FALSE(game::MakeMarbleDisc(good, -3));
    EXPECT_TRUE(game::MakeMarbleDisc(good, 1));
}

TEST(MarbleDiscCache, GivesThePixelsOfThePlainWayOnRandomRequests) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5; ++i)
        texts.push_back(discPhotoText(10 + 7 * i, 9 + 3 * i, i % 2 ? PixelFormat::rgba32 : PixelFormat::rgb24,
                                      static_cast<std::uint8_t>(40 * i)));
    texts.push_back("bm90IGFuIGltYWdl");  // Base64, no picture
    const int sides[] = {0, 12, 31, 40};
    // A fixed seed with plain modulo gives the same requests on every platform; the standard
    // distributions may differ between libraries.
    std::mt19937 random(20261225u);
    // Six texts by four sides make 24 different requests, so the first three capacities force
    // entries out and 40 holds them all.
    for (std::size_t capacity : {1u, 3u, 8u, 40u}) {
        game::MarbleDiscCache cache(capacity);
        for (int i = 0; i < 400; ++i) {
            const std::string& text = texts[random() % texts.size()];
            const int side = sides[random() % 4];
            const auto got = cache.get(text, side);
            ASSERT_TRUE(samePixels(got, game::MakeMarbleDisc(text, side)))
                << "capacity " << capacity << " request " << i << " side " << side;
            EXPECT_EQ(cache.get(text, side), got) << "kept while it is the newest";
            EXPECT_LE(cache.size(), capacity);
        }
    }
}

TEST(MarbleDiscCache, FindsByTextAndSideAndLetsTheOldestGo) {
    const std::string a = discPhotoText(6, 6, PixelFormat::rgb24, 1);
    const std::string b = discPhotoText(6, 6, PixelFormat::rgb24, 2);
    game::MarbleDiscCache cache(2);
    const auto a10 = cache.get(a, 10);
    EXPECT_NE(cache.get(a, 11), a10) << "another side is another entry";
    // This hit does not renew the entry. The cache is full with sides 10 and 11 of a, and the next
    // request still pushes out side 10, the first one stored.
    EXPECT_EQ(cache.get(a, 10), a10);
    EXPECT_NE(cache.get(b, 10), a10) << "another text is another entry";
    EXPECT_EQ(cache.size(), 2u);
    // The local a10 keeps the old picture alive, so a rebuilt one cannot land on the same address
    // and the comparison is sound.
    EXPECT_NE(cache.get(a, 10), a10) << "the oldest went first";
}

TEST(MarbleDisc, SpritesShowTheCachedDiscAndTheLenientFormShowsNothingForBadText) {
    const std::string text = discPhotoText(12, 12, PixelFormat::rgb24, 3);
    const auto sprite = game::MarbleDisc(text, 24);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->picture, game::marbleDiscs().get(text, 24));
    EXPECT_EQ(sprite->pivotX, 0.5f);
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
    EXPECT_FALSE(game::MarbleDisc("QUJD", 24));
    const auto empty = game::MarbleDiscOrEmpty("QUJD", 24);
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->picture);
    EXPECT_TRUE(empty->picture->empty());
    EXPECT_EQ(game::MarbleDiscOrEmpty(text, 24)->picture, sprite->picture);
}

}  // namespace
