/*
 * Tests the meshes built for circles, rounded rects, polylines and textured discs by measuring
 * their vertices: how far each lies from the ideal shape, and which alpha or texture coordinate it
 * carries there. Two small distance helpers do the measuring for the first tests. Flushing a mesh
 * is tested by its pixels instead, against a second software renderer that gets the same triangles
 * through plain SDL. The last test checks the number of sides chosen for a circle against the
 * error formula itself.
 */
#include "engine/render/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace engine {
namespace {

float distance(Vec2 a, SDL_FPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The distance from p to the segment ab.
float segmentDistance(SDL_FPoint p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // t is the place of p's foot on ab, held to the ends so that a point past an end is measured
    // to that end: for a = (0, 0), b = (100, 0) and p = (-3, 4), t goes from -0.03 to 0 and the
    // distance is 5. a and b must differ, since the divisor is the squared length.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

TEST(Geometry, CircleIsOpaqueInsideAndFadesOverOnePixelAtItsRadius) {
    Mesh mesh;
    const Vec2 c{50, 60};
    appendCircle(mesh, c, 20, Color{1, 0, 0, 1});
    ASSERT_FALSE(mesh.empty());
    int opaque = 0, clear = 0;
    for (const SDL_Vertex& v : mesh.vertices) {
        const float d = distance(c, v.position);
        EXPECT_LE(d, 20.5f + 1e-3f);
        // The one-pixel fade is centred on the radius: for 20, full alpha ends at 19.5 and alpha 0
        // sits at 20.5, with no vertex of a value between.
        if (v.color.a == 255) {
            ++opaque;
            EXPECT_LE(d, 19.5f + 1e-3f);
        } else {
            ++clear;
            EXPECT_EQ(v.color.a, 0);
            EXPECT_NEAR(d, 20.5f, 1e-3f);
        }
        EXPECT_EQ(v.color.r, 255);
    }
    EXPECT_GE(clear, kCircleSegments);  // the feather ring goes all round
    EXPECT_GT(opaque, kCircleSegments);
    // The cast turns a negative index into a huge one, so this one check covers both ends of the
    // range.
    for (int i : mesh.indices) ASSERT_LT(static_cast<std::size_t>(i), mesh.vertices.size());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
}

TEST(Geometry, RoundedRectOutlineStaysInsideItsRectAndCutsTheCorners) {
    const Rect r{10, 20, 200, 100};
    const std::vector<Vec2> pts = roundedRectPoints(r, 30);
    for (Vec2 p : pts) {
        EXPECT_GE(p.x, r.x - 1e-3f);
        EXPECT_LE(p.x, r.x + r.w + 1e-3f);
        EXPECT_GE(p.y, r.y - 1e-3f);
        EXPECT_LE(p.y, r.y + r.h + 1e-3f);
        // No point lies in a corner's cut-away part.
        const float cx = std::clamp(p.x, r.x + 30, r.x + r.w - 30),
                    cy = std::clamp(p.y, r.y + 30, r.y + r.h - 30);
        // The clamp finds the nearest point of the rect shrunk by 30 on each side. An uncut corner
        // at (10, 20) would clamp to (40, 50) and lie 42.4 away, so it would fail.
        EXPECT_LE(std::hypot(p.x - cx, p.y - cy), 30.0f + 1e-3f);
    }
    // A radius larger than half the short side is limited to it: the ends are round.
    for (Vec2 p : roundedRectPoints({0, 0, 200, 100}, 500)) {
        const float cx = std::clamp(p.x, 50.0f, 150.0f);
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - 50), 50.0f, 1e-2f);
    }
}

TEST(Geometry, PolylineCoversItsSegmentsToHalfItsThickness) {
    Mesh mesh;
    const std::vector<Vec2> line{{0, 0}, {100, 0}, {100, 80}};
    appendPolyline(mesh, line, 10, Color{0, 1, 0, 1}, false);
    ASSERT_FALSE(mesh.empty());
    for (const SDL_Vertex& v : mesh.vertices) {
        // The nearer segment counts, so a join must not stick out: a sharp outer corner at (105,
        // -5) would be 7.07 from both segments, above the limit of 5.
        const float d = std::min(segmentDistance(v.position, line[0], line[1]),
                                 segmentDistance(v.position, line[1], line[2]));
        EXPECT_LE(d, 5.0f + 1e-3f);
    }
    // Closing the line adds the segment back to the start.
    Mesh open, closed;
    appendPolyline(open, line, 10, Color{0, 1, 0, 1}, false);
    appendPolyline(closed, line, 10, Color{0, 1, 0, 1}, true);
    EXPECT_EQ(closed.triangles(), open.triangles() + 2);
}

TEST(Geometry, NothingForInvisibleOrDegenerateShapes) {
    Mesh mesh;
    // All calls share one mesh, so a single vertex from any of them fails the check at the end.
    appendCircle(mesh, {0, 0}, 0, Color{1, 1, 1, 1});
    appendCircle(mesh, {0, 0}, 10, Color{1, 1, 1, 0});
    appendRoundedRect(mesh, {0, 0, 0, 10}, 2, Color{1, 1, 1, 1});
    appendPolyline(mesh, {{1, 1}}, 3, Color{1, 1, 1, 1}, false);
    appendInnerRing(mesh, circlePoints({0, 0}, 10), 0, Color{1, 1, 1, 1});
    EXPECT_TRUE(mesh.empty());
}

TEST(Geometry, TexturedDiscMapsTheTextureSquareOntoTheDisc) {
    Mesh mesh;
    appendTexturedDisc(mesh, {100, 100}, 50, Color{1, 1, 1, 1});
    ASSERT_FALSE(mesh.empty());
    EXPECT_NEAR(mesh.vertices[0].tex_coord.x, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[0].tex_coord.y, 0.5f, 1e-5f);
    for (std::size_t i = 1; i < mesh.vertices.size(); ++i) {
        const SDL_Vertex& v = mesh.vertices[i];
        // Rim vertices take the texture's inscribed circle, in the same direction.
        const float px = v.position.x - 100, py = v.position.y - 100;
        const float ux = v.tex_coord.x - 0.5f, uy = v.tex_coord.y - 0.5f;
        EXPECT_NEAR(std::hypot(ux, uy), 0.5f, 1e-4f);
        // A zero cross product also holds for opposite directions; the dot product after it rules
        // those out.
        EXPECT_NEAR(px * uy - py * ux, 0.0f, 1e-2f);  // parallel
        EXPECT_GT(px * ux + py * uy, 0.0f);           // same way
    }
}

// Draws random meshes, some wholly opaque and some with see-through vertices, over a random
// background both through Mesh::flush and through SDL's blending as it is, and compares
// every pixel: the opaque ones written without blending must come out the same.
TEST(Geometry, FlushDrawsTheSamePixelsAsBlendingEveryMesh) {
    constexpr int kSize = 96;
    std::mt19937 rng(7);
    auto byte = [&] { return static_cast<Uint8>(rng() % 256); };
    // Runs from -12 to 107.9, past the 96-pixel surface on both sides, so clipping is compared
    // too.
    auto coord = [&] { return static_cast<float>(rng() % 1200) / 10.0f - 12.0f; };
    for (int round = 0; round < 20; ++round) {
        SDL_Surface* surfaces[2];
        SDL_Renderer* renderers[2];
        for (int k = 0; k < 2; ++k) {
            surfaces[k] = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(surfaces[k], nullptr);
            renderers[k] = SDL_CreateSoftwareRenderer(surfaces[k]);
            ASSERT_NE(renderers[k], nullptr);
            SDL_SetRenderDrawBlendMode(renderers[k], SDL_BLENDMODE_BLEND);
        }
        auto* background = static_cast<Uint8*>(surfaces[0]->pixels);
        for (int i = 0; i < surfaces[0]->pitch * kSize; ++i) background[i] = byte();
        std::memcpy(surfaces[1]->pixels, background, static_cast<std::size_t>(surfaces[0]->pitch * kSize));
        int opaqueMeshes = 0;
        for (int m = 0; m < 12; ++m) {
            Mesh mesh;
            const bool opaque = rng() % 2 == 0;
            opaqueMeshes += opaque ? 1 : 0;
            const int triangles = 1 + static_cast<int>(rng() % 4);
            for (int t = 0; t < 3 * triangles; ++t) {
                // A mesh not marked opaque gives about a third of its vertices a random alpha, so
                // one mesh can mix both kinds.
                const Uint8 alpha = opaque || rng() % 3 != 0 ? 255 : byte();
                mesh.vertices.push_back(
                    SDL_Vertex{{coord(), coord()}, {byte(), byte(), byte(), alpha}, {0, 0}});
                mesh.indices.push_back(t);
            }
            SDL_RenderGeometry(renderers[1], nullptr, mesh.vertices.data(),
                               static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                               static_cast<int>(mesh.indices.size()));
            mesh.flush(renderers[0]);
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            SDL_GetRenderDrawBlendMode(renderers[0], &mode);
            EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);  // left as it was found
        }
        EXPECT_GT(opaqueMeshes, 0);
        // SDL may hold draw calls in a queue; presenting runs them, so it has to come before the
        // pixels are compared.
        for (int k = 0; k < 2; ++k) SDL_RenderPresent(renderers[k]);
        EXPECT_EQ(std::memcmp(surfaces[0]->pixels, surfaces[1]->pixels,
                              static_cast<std::size_t>(surfaces[0]->pitch * kSize)),
                  0)
            << "round " << round;
        for (int k = 0; k < 2; ++k) {
            SDL_DestroyRenderer(renderers[k]);
            SDL_FreeSurface(surfaces[k]);
        }
    }
}

// A polygon of n sides strays r (1 - cos(pi / n)) from its circle, at the middle of a side.
TEST(CircleSegmentsFor, IsTheFewestSidesThatStayWithinAFifthOfAPixel) {
    auto strays = [](float r, int n) { return r * (1.0f - std::cos(3.14159265f / static_cast<float>(n))); };
    for (float r : {1.0f, 5.0f, 10.0f, 20.0f, 22.6f, 40.0f, 80.0f, 200.0f, 2000.0f}) {
        const int n = circleSegmentsFor(r);
        EXPECT_GE(n, 12) << r;
        EXPECT_LE(n, kCircleSegments) << r;
        if (n < kCircleSegments) {
            EXPECT_LE(strays(r, n), 0.2f + 1e-4f) << r;
        }
        // One side fewer must break the limit, which proves n is the smallest; at 12 the lower
        // bound decides, not the error.
        if (n > 12) {
            EXPECT_GT(strays(r, n - 1), 0.2f) << r;
        }
    }
    // With 23 sides the error is 0.186, with 22 it is 0.204, just over a fifth of a pixel.
    EXPECT_EQ(circleSegmentsFor(20.0f), 23);
    EXPECT_EQ(circleSegmentsFor(0.0f), 12);
    EXPECT_EQ(circleSegmentsFor(-3.0f), 12);
}

}  // namespace
}  // namespace engine
