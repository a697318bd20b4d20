#pragma once
// Triangle meshes for SDL_RenderGeometry: filled circles and rounded rectangles with an
// anti-aliased edge (a one-pixel ring fading to transparent), thick polylines with round
// joins, rings (outlines) and textured discs. Coordinates are window pixels.
#include <SDL.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/image/Color.h"
#include "engine/render/FrameHash.h"

namespace engine {

// Vertices and triangle indices, appended to by the builders below and drawn in one call.
struct Mesh {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // While set, flush() mixes the mesh into this fingerprint instead of drawing it.
    FrameHash* hashInstead = nullptr;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    std::size_t triangles() const { return indices.size() / 3; }
    // Draws the mesh (with `texture`, or untextured when null) and clears it.
    void flush(SDL_Renderer* renderer, SDL_Texture* texture = nullptr);
};

inline constexpr int kCircleSegments = 48;
inline constexpr float kFeatherPixels = 1.0f;

SDL_Color toSdlColor(const Color& c);

// The fewest segments (from 12 to kCircleSegments) whose polygon stays within a fifth of a
// pixel of a circle of `radius` pixels: the software renderer's cost of a disc mesh grows
// with its triangles, not with its pixels, and a 40-pixel ball needs 23, not 48.
int circleSegmentsFor(float radius);

// Points of a circle, counter-clockwise on screen starting at angle 0.
std::vector<Vec2> circlePoints(Vec2 centre, float radius, int segments = kCircleSegments);
// The outline of a rounded rectangle (corner radius clamped to half the shorter side).
std::vector<Vec2> roundedRectPoints(const Rect& rect, float radius);

// A convex polygon filled from its centroid, with a feathered outer edge.
void appendConvexFill(Mesh& mesh, const std::vector<Vec2>& outline, const Color& color,
                      float feather = kFeatherPixels);
void appendCircle(Mesh& mesh, Vec2 centre, float radius, const Color& color, int segments = kCircleSegments);
void appendRoundedRect(Mesh& mesh, const Rect& rect, float radius, const Color& color);
// A band of `width` pixels just inside a convex outline (an outline drawn inside the edge).
void appendInnerRing(Mesh& mesh, const std::vector<Vec2>& outline, float width, const Color& color);
// A thick line through `points`: one quad per segment and a round join at every point.
void appendPolyline(Mesh& mesh, const std::vector<Vec2>& points, float thickness, const Color& color,
                    bool closed);
// A ribbon through `points` that narrows from `width` pixels at the first point to
// nothing at the last, its colour fading to clear on the way: one strip, no joins (a trail).
void appendTaperedRibbon(Mesh& mesh, const std::vector<Vec2>& points, float width, const Color& color);
// A disc whose texture coordinates map the texture's whole square onto it (pictures
// shown round). `uvRect` selects a part of the texture (0..1); `turn` turns the picture
// counter-clockwise on screen by that many radians (a rolling ball).
void appendTexturedDisc(Mesh& mesh, Vec2 centre, float radius, const Color& color,
                        const Rect& uvRect = {0, 0, 1, 1}, float turn = 0.0f, int segments = kCircleSegments);
// A textured quad (four corners clockwise from top-left) with texture coordinates 0..1.
void appendQuad(Mesh& mesh, const Vec2 corners[4], const Color& color, bool flipX = false,
                bool flipY = false);

}  // namespace engine
