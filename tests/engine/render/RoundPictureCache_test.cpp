#include "engine/render/RoundPictureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "SoftwareCanvas.h"
#include "engine/render/Geometry.h"

namespace engine {
namespace {

std::shared_ptr<Picture> gradient(int size, int seed, PixelFormat format = PixelFormat::rgb24) {
    auto picture = std::make_shared<Picture>(size, size, format);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->setPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 255 / size), static_cast<std::uint8_t>(y * 255 / size),
                 static_cast<std::uint8_t>((x * y + seed * 40) % 256),
                 static_cast<std::uint8_t>(format == PixelFormat::rgba32 ? 128 + (x % 128) : 255)});
    picture->finish();
    return picture;
}

std::shared_ptr<Picture> solid(Color32 c) {
    auto picture = std::make_shared<Picture>(16, 16, PixelFormat::rgb24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture->setPixel(x, y, c);
    picture->finish();
    return picture;
}

TEST(RoundPicturePixels, IsTheTintedPictureInsideClearOutsideAndSoftAtTheEdge) {
    const int d = 30, side = d + 2;
    const auto p = roundPicturePixels(*solid({200, 100, 50, 255}), d, {255, 128, 255, 255});
    ASSERT_EQ(p.size(), static_cast<std::size_t>(side * side * 4));
    auto at = [&](int x, int y) { return &p[static_cast<std::size_t>((y * side + x) * 4)]; };
    EXPECT_EQ(at(16, 16)[3], 255);
    EXPECT_EQ(at(16, 16)[0], 200);
    EXPECT_EQ(at(16, 16)[1], 50);  // 100 times half
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(0, 16)[3], 0);  // the margin pixel left of the circle
    int partial = 0;
    for (int x = 0; x < side; ++x) partial += at(x, 16)[3] > 0 && at(x, 16)[3] < 255;
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 4);  // about a pixel of fade on either side
    EXPECT_TRUE(roundPicturePixels(Picture{}, d, {255, 255, 255, 255}).empty());
}

// On a random sequence of pictures, diameters and tints (pictures changed in place and
// pictures let go among them), with a bound that makes the cache let go of entries as it
// goes, every texture handed out holds exactly the pixels made the plain way.
TEST(RoundPictureCache, TexturesHoldThePicturesAsTheyAreNow) {
    rendertest::SoftwareCanvas canvas(64, 64);
    ASSERT_TRUE(canvas.ok());
    RoundPictureCache cache(canvas.renderer, 34 * 34 * 4);
    std::mt19937 random(3);
    std::vector<std::shared_ptr<Picture>> pictures;
    for (int i = 0; i < 4; ++i)
        pictures.push_back(gradient(24 + 8 * i, i, i % 2 ? PixelFormat::rgba32 : PixelFormat::rgb24));
    const Color32 tints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {40, 200, 90, 255}};
    for (int step = 0; step < 300; ++step) {
        auto& picture = pictures[random() % pictures.size()];
        switch (random() % 10) {
            case 0:  // changed in place
                picture->setPixel(static_cast<int>(random() % 24), static_cast<int>(random() % 24),
                                  {static_cast<std::uint8_t>(random()), 0, 0, 255});
                picture->finish();
                break;
            case 1:  // let go of, and another in its place
                picture = gradient(20 + static_cast<int>(random() % 30), step);
                cache.prune();
                break;
            default:
                break;
        }
        const int d = 1 + static_cast<int>(random() % 32);
        const Color32 tint = tints[random() % 3];
        SDL_Texture* texture = cache.get(picture, d, tint);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(canvas.texturePixels(texture), roundPicturePixels(*picture, d, tint)) << "step " << step;
        EXPECT_LE(cache.pixels(), 34u * 34u * 4u);
    }
    pictures.clear();
    cache.prune();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get(nullptr, 10, tints[0]), nullptr);
    EXPECT_EQ(cache.get(gradient(8, 0), 0, tints[0]), nullptr);
}

// Drawn with one copy, the round picture covers what the disc mesh it stands for covered
// (to within half a pixel's coverage at the edge), in its colours.
TEST(RoundPictureCache, DrawsWhatTheDiscMeshDrew) {
    rendertest::SoftwareCanvas canvas(80, 80);
    ASSERT_TRUE(canvas.ok());
    RoundPictureCache cache(canvas.renderer);
    std::mt19937 random(9);
    for (int step = 0; step < 20; ++step) {
        const bool white = step % 2 == 0;  // white on black shows the coverage itself
        const Color32 colour =
            white ? Color32{255, 255, 255, 255}
                  : Color32{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                            static_cast<std::uint8_t>(random()), 255};
        auto picture = solid(colour);
        SDL_Texture* plain =
            SDL_CreateTexture(canvas.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
        std::vector<std::uint32_t> texels(256, 0xFF000000u | colour.r << 16 | colour.g << 8 | colour.b);
        SDL_UpdateTexture(plain, nullptr, texels.data(), 64);
        SDL_SetTextureBlendMode(plain, SDL_BLENDMODE_BLEND);
        const int d = 10 + static_cast<int>(random() % 50);
        const Vec2 centre{40.0f + (d % 2 ? 0.5f : 0.0f), 40.0f + (d % 2 ? 0.5f : 0.0f)};
        auto background = [&] {
            if (white) {
                SDL_SetRenderDrawColor(canvas.renderer, 0, 0, 0, 255);
                SDL_RenderClear(canvas.renderer);
            } else {
                canvas.fillPattern(static_cast<std::uint32_t>(step));
            }
        };

        background();
        // The software rasteriser takes a pixel's value at its top-left corner, so a mesh
        // lies half a pixel up and left of where it was placed; the copy lies where it is
        // placed.
        Mesh mesh;
        appendTexturedDisc(mesh, centre + Vec2{0.5f, 0.5f}, static_cast<float>(d) * 0.5f, Color{1, 1, 1, 1});
        mesh.flush(canvas.renderer, plain);
        const std::vector<std::uint32_t> meshed = canvas.read();

        background();
        const SDL_Rect dst{static_cast<int>(centre.x - static_cast<float>(d) * 0.5f) - 1,
                           static_cast<int>(centre.y - static_cast<float>(d) * 0.5f) - 1, d + 2, d + 2};
        SDL_RenderCopy(canvas.renderer, cache.get(picture, d, {255, 255, 255, 255}), nullptr, &dst);
        const std::vector<std::uint32_t> copied = canvas.read();
        SDL_DestroyTexture(plain);

        if (white) {
            double meshedArea = 0, copiedArea = 0;
            for (std::size_t i = 0; i < meshed.size(); ++i) {
                const int a = static_cast<int>(meshed[i] & 0xFF), b = static_cast<int>(copied[i] & 0xFF);
                EXPECT_LE(std::abs(a - b), 128) << "diameter " << d << " pixel " << i;
                meshedArea += a / 255.0;
                copiedArea += b / 255.0;
            }
            // The copy covers the circle's own area; the mesh loses a little of it on small
            // discs.
            const double area = 3.14159265 * d * d / 4.0;
            EXPECT_NEAR(copiedArea, area, area * 0.01) << "diameter " << d;
            EXPECT_NEAR(meshedArea, area, area * 0.05) << "diameter " << d;
        } else {
            // Away from the edge, the same colours to the last bit.
            const int x0 = dst.x + 3, x1 = dst.x + dst.w - 3;
            for (int y = x0; y < x1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const float dx = static_cast<float>(x) + 0.5f - centre.x,
                                dy = static_cast<float>(y) + 0.5f - centre.y;
                    if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(d) * 0.5f - 2.0f) continue;
                    const std::size_t i = static_cast<std::size_t>(y * 80 + x);
                    EXPECT_EQ(meshed[i] & 0xFFFFFF, copied[i] & 0xFFFFFF) << "diameter " << d;
                }
        }
    }
}

}  // namespace
}  // namespace engine
