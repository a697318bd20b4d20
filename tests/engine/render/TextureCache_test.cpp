/*
 * Checks a cache that turns pictures into SDL textures by drawing those textures and reading the
 * resulting pixels back from memory. The fixture owns an 8 x 8 surface, a software renderer that
 * draws into it, and a cache built on that renderer at first use. Tests build a picture, call
 * finish() on it, ask the cache for its texture, then compare the drawn colour or the running
 * upload count. That count is how they tell a reused texture from a refreshed one.
 */
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace engine {
namespace {

// A software renderer drawing into a surface: no window or video driver needed.
class TextureCacheTest : public ::testing::Test {
protected:
    // A failed assertion here makes the test body be skipped, so the tests can use the renderer
    // without checking it again.
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
    }
    // The order matters: the cache goes while its renderer still exists, and the surface goes last
    // because the renderer draws into it.
    void TearDown() override {
        cache_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // Built on the first call because the renderer exists only after SetUp. Later calls in a test
    // return the same cache, so its upload count adds up across them.
    TextureCache& cache() {
        if (!cache_) cache_ = std::make_unique<TextureCache>(renderer_);
        return *cache_;
    }
    // Draws the texture over the whole surface and reads its top-left pixel.
    Color32 drawn(SDL_Texture* texture) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
        // SDL may queue drawing commands; without the flush the surface could still hold earlier
        // pixels.
        SDL_RenderFlush(renderer_);
        // RGBA32 names the byte order in memory, so the four bytes are red, green, blue and alpha
        // on either endianness.
        const Uint8* p = static_cast<const Uint8*>(surface_->pixels);
        return {p[0], p[1], p[2], p[3]};
    }
    static std::shared_ptr<Picture> solid(Color32 c, PixelFormat format = PixelFormat::rgba32) {
        auto picture = std::make_shared<Picture>(4, 4, format);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture->setPixel(x, y, c);
        picture->finish();
        return picture;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> cache_;
};

TEST_F(TextureCacheTest, UploadsOnceUntilTheVersionMovesOn) {
    auto picture = solid({255, 0, 0, 255});
    SDL_Texture* first = cache().get(picture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache().get(picture), first);
    EXPECT_EQ(cache().uploads(), 1u);
    EXPECT_EQ(drawn(first), (Color32{255, 0, 0, 255}));

    // Pixels written without finish() are not shown yet: the version is the signal.
    picture->setPixel(0, 0, {0, 0, 255, 255});
    cache().get(picture);
    EXPECT_EQ(cache().uploads(), 1u);

    picture->finish();
    SDL_Texture* refreshed = cache().get(picture);
    EXPECT_EQ(cache().uploads(), 2u);
    // Changing one pixel is enough: the 4 x 4 picture is stretched over 8 x 8, so its pixel (0, 0)
    // covers the corner that drawn() reads.
    EXPECT_EQ(drawn(refreshed), (Color32{0, 0, 255, 255}));
}

TEST_F(TextureCacheTest, ANewSizeOrFormatMakesANewTexture) {
    auto picture = solid({10, 200, 30, 255});
    cache().get(picture);
    // The same Picture object changes from 4 x 4 rgba32 to 6 x 2 rgb24, so the cache meets a
    // picture it already has an entry for.
    picture->reset(6, 2, PixelFormat::rgb24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) picture->setPixel(x, y, {200, 100, 0, 255});
    picture->finish();
    SDL_Texture* t = cache().get(picture);
    ASSERT_NE(t, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(drawn(t), (Color32{200, 100, 0, 255}));
    EXPECT_EQ(cache().uploads(), 2u);
}

TEST_F(TextureCacheTest, ReleasesTexturesOfPicturesThatAreGone) {
    auto kept = solid({1, 2, 3, 255});
    auto dropped = solid({4, 5, 6, 255});
    cache().get(kept);
    cache().get(dropped);
    EXPECT_EQ(cache().size(), 2u);
    // Drops the test's only reference; the entry count is checked after prune().
    dropped.reset();
    cache().prune();
    EXPECT_EQ(cache().size(), 1u);
    cache().get(kept);
    EXPECT_EQ(cache().uploads(), 2u);  // the kept one was not uploaded again
}

TEST_F(TextureCacheTest, EmptyOrMissingPictureHasNoTexture) {
    EXPECT_EQ(cache().get(nullptr), nullptr);
    EXPECT_EQ(cache().get(std::make_shared<Picture>()), nullptr);
    EXPECT_EQ(cache().uploads(), 0u);
}

// An opaque picture is copied without blending; over random pictures that shortcut gives
// the same pixels as the blended copy, and only pictures with no pixel less than opaque
// are marked opaque.
TEST_F(TextureCacheTest, AnOpaquePictureCopiedWithoutBlendingGivesTheBlendedPixels) {
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const PixelFormat format = round % 3 == 0 ? PixelFormat::rgb24 : PixelFormat::rgba32;
        // Of the 40 rounds, 14 are rgb24, 13 are fully opaque rgba32 and 13 are translucent, so
        // both formats reach the comparison below.
        const bool translucent = format == PixelFormat::rgba32 && round % 2 == 0;
        auto picture = std::make_shared<Picture>(3 + round % 5, 2 + round % 7, format);
        // In translucent rounds the diagonal gets an alpha of 0 to 254. Every size here contains
        // pixel (0, 0), so at least one pixel is certain to be less than opaque.
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                picture->setPixel(
                    x, y,
                    {static_cast<Uint8>(random()), static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                     static_cast<Uint8>(translucent && x == y ? random() % 255 : 255)});
        picture->finish();
        SDL_Texture* texture = cache().get(picture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(cache().opaque(*picture), !translucent) << round;
        // With translucent pixels the two blend modes rightly differ, so only the opaque mark is
        // checked.
        if (translucent) continue;
        auto every = [&](SDL_BlendMode mode) {
            SDL_SetTextureBlendMode(texture, mode);
            // A background other than black would show through if blending let any of it in.
            SDL_SetRenderDrawColor(renderer_, 20, 40, 60, 255);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, texture, nullptr, nullptr);  // scaled onto 8 x 8
            SDL_RenderFlush(renderer_);
            const Uint8* p = static_cast<const Uint8*>(surface_->pixels);
            // Returns a copy of the whole surface, since the next call draws over the same memory.
            return std::vector<Uint8>(p, p + surface_->pitch * surface_->h);
        };
        const std::vector<Uint8> blended = every(SDL_BLENDMODE_BLEND);
        EXPECT_EQ(every(SDL_BLENDMODE_NONE), blended) << round;
        // The texture still belongs to the cache, so it is not left with blending switched off.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

}  // namespace
}  // namespace engine
