/*
 * Turns shapes into coloured vertices and triangle indices appended to a Mesh, which flush then
 * draws or mixes into a fingerprint. Outlines come from circlePoints and roundedRectPoints;
 * appendConvexFill fans them out from their centre and, through outwardNormals and ringBetween,
 * adds a ring that fades to clear as a soft edge. Indices are offset by the vertices already
 * present, so many shapes can share one mesh. Triangles are drawn in the order appended, later
 * ones on top. Flush empties the mesh, so shapes that need different textures need a flush between
 * them.
 */
#include "engine/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

SDL_Vertex vertex(Vec2 p, SDL_Color c, Vec2 uv = {}) {
    return SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}};
}

// Gives exactly zero for a vector too short to have a direction; callers compare against {0, 0} to
// catch coincident points.
Vec2 normalised(Vec2 v) {
    float len = v.length();
    return len > 1e-6f ? Vec2{v.x / len, v.y / len} : Vec2{0, 0};
}

Vec2 centroid(const std::vector<Vec2>& points) {
    Vec2 sum;
    for (Vec2 p : points) sum = sum + p;
    return points.empty() ? sum : sum * (1.0f / static_cast<float>(points.size()));
}

// Outward unit normal at each point of a convex outline, from its two neighbouring
// edges, so the feather follows straight sides and rounded corners alike.
std::vector<Vec2> outwardNormals(const std::vector<Vec2>& outline) {
    const std::size_t n = outline.size();
    const Vec2 c = centroid(outline);
    std::vector<Vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping: at i = 0 it picks
        // the last point.
        Vec2 prev = outline[(i + n - 1) % n], next = outline[(i + 1) % n];
        Vec2 d = normalised(next - prev);
        Vec2 nrm{d.y, -d.x};
        Vec2 out = outline[i] - c;
        // The perpendicular may point either way depending on the winding, so it is turned to face
        // away from the centroid, which relies on the outline being convex. For the top-right
        // corner (10, 0) of a 10-pixel square, the neighbours (10, 10) and (0, 0) give (-0.71,
        // 0.71); the corner lies at (5, -5) from the centre, so it flips to (0.71, -0.71).
        if (nrm.x * out.x + nrm.y * out.y < 0) nrm = nrm * -1.0f;
        // When the two neighbours coincide there is no edge direction, so the direction from the
        // centroid stands in.
        if (nrm == Vec2{0, 0}) nrm = normalised(out);
        normals[i] = nrm;
    }
    return normals;
}

// Joins two outlines with two triangles per side. Both must have the same number of points,
// matched by index, since the loop reads outer with inner's size.
void ringBetween(Mesh& mesh, const std::vector<Vec2>& inner, SDL_Color innerColor,
                 const std::vector<Vec2>& outer, SDL_Color outerColor) {
    const int n = static_cast<int>(inner.size());
    const int base = static_cast<int>(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        mesh.vertices.push_back(vertex(inner[i], innerColor));
        mesh.vertices.push_back(vertex(outer[i], outerColor));
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Vertices alternate inner, outer, so point i owns base + 2i and the one after it; a and b
        // are this point's pair, c and d the next point's, wrapping to the first at the end.
        int a = base + 2 * i, b = a + 1, c = base + 2 * j, d = c + 1;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, c, b, d});
    }
}

}  // namespace

void Mesh::flush(SDL_Renderer* renderer, SDL_Texture* texture) {
    if (hashInstead) {
        // The counts go in ahead of the raw arrays, so the split between vertex and index bytes is
        // part of the fingerprint. The mesh is cleared as after a real draw, so callers see the
        // same state either way.
        hashInstead->mix(texture, vertices.size(), indices.size());
        hashInstead->bytes(vertices.data(), vertices.size() * sizeof(SDL_Vertex));
        hashInstead->bytes(indices.data(), indices.size() * sizeof(int));
        clear();
        return;
    }
    // The vertex colours carry the tint; a modulation left on the texture by an earlier
    // copy must not apply twice.
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    // The software renderer blends each triangle through a scratch surface the size of its
    // bounds, and draws each triangle on its own; an untextured triangle with no see-through
    // corner comes out the same written straight, at a fraction of the cost. The triangles
    // go in runs of the same kind, in their order, so overlaps come out as before.
    if (texture || indices.empty()) {
        if (!indices.empty())
            SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
        clear();
        return;
    }
    // Takes the position of a triangle's first entry in indices, so t must be a multiple of 3.
    auto solid = [&](std::size_t t) {
        return vertices[static_cast<std::size_t>(indices[t])].color.a == 255 &&
               vertices[static_cast<std::size_t>(indices[t + 1])].color.a == 255 &&
               vertices[static_cast<std::size_t>(indices[t + 2])].color.a == 255;
    };
    SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
    // Untextured geometry uses the renderer's draw blend mode, which the loop changes; it is saved
    // here and put back afterwards so later drawing is unaffected.
    SDL_GetRenderDrawBlendMode(renderer, &previous);
    // Leftover indices that do not complete a triangle are dropped, which keeps solid() inside the
    // array.
    const std::size_t count = indices.size() - indices.size() % 3;
    for (std::size_t first = 0; first < count;) {
        const bool straight = solid(first);
        // Extends the run while the triangles stay of one kind. Two opaque triangles followed by a
        // fading one give two calls, over indices 0 to 5 and 6 to 8; the whole vertex array goes
        // with each because the indices are absolute.
        std::size_t last = first + 3;
        while (last < count && solid(last) == straight) last += 3;
        SDL_SetRenderDrawBlendMode(renderer, straight ? SDL_BLENDMODE_NONE : previous);
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data() + first, static_cast<int>(last - first));
        first = last;
    }
    SDL_SetRenderDrawBlendMode(renderer, previous);
    clear();
}

int circleSegmentsFor(float radius) {
    constexpr float kError = 0.2f;  // pixels between the polygon's sides and the circle
    // Tiny radii leave early, which also keeps a zero radius out of the division and the acos
    // argument within its range.
    if (radius <= kError * 2) return 12;
    // A side's midpoint lies radius * (1 - cos(half)) inside the circle; setting that to kError
    // gives this angle. For radius 20 it is about 0.1415, and pi / 0.1415 = 22.2 rounds up to 23
    // segments. Past a radius of about 93 the cap of 48 takes over and the gap grows beyond
    // kError.
    const float half = std::acos(1.0f - kError / radius);  // half the angle one side spans
    return std::clamp(static_cast<int>(std::ceil(std::numbers::pi_v<float> / half)), 12, kCircleSegments);
}

SDL_Color toSdlColor(const Color& c) {
    Color32 b = c.toColor32();
    return SDL_Color{b.r, b.g, b.b, b.a};
}

std::vector<Vec2> circlePoints(Vec2 centre, float radius, int segments) {
    segments = std::max(3, segments);
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        // Subtracting the sine makes increasing angles run counter-clockwise although y points
        // down. The angle stops short of a full turn, so the first point is not repeated.
        points.push_back({centre.x + radius * std::cos(a), centre.y - radius * std::sin(a)});
    }
    return points;
}

// Needs sides that are not negative, or the upper bound of the clamp falls below its lower one;
// appendRoundedRect returns before calling it with such a rectangle.
std::vector<Vec2> roundedRectPoints(const Rect& rect, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) * 0.5f);
    if (radius < 0.5f)
        return {{rect.x + rect.w, rect.y},
                {rect.x, rect.y},
                {rect.x, rect.y + rect.h},
                {rect.x + rect.w, rect.y + rect.h}};
    // Enough segments per corner that the arc stays smooth at large radii.
    const int perCorner = std::clamp(static_cast<int>(radius / 3.0f), 4, 16);
    // Arc centres in the order top-right, top-left, bottom-left, bottom-right, so that corner k
    // sweeps from k to k + 1 quarter turns and the outline runs round without crossing itself.
    const Vec2 centres[4] = {{rect.x + rect.w - radius, rect.y + radius},
                             {rect.x + radius, rect.y + radius},
                             {rect.x + radius, rect.y + rect.h - radius},
                             {rect.x + rect.w - radius, rect.y + rect.h - radius}};
    std::vector<Vec2> points;
    points.reserve(static_cast<std::size_t>(4 * (perCorner + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        // Both ends of each arc are included, and the straight sides arise between one arc's last
        // point and the next one's first. A radius of 30 gives 10 steps, so 11 points per corner
        // and 44 in all.
        for (int i = 0; i <= perCorner; ++i) {
            float a = (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(perCorner)) *
                      kTwoPi / 4;
            points.push_back(
                {centres[corner].x + radius * std::cos(a), centres[corner].y - radius * std::sin(a)});
        }
    }
    return points;
}

void appendConvexFill(Mesh& mesh, const std::vector<Vec2>& outline, const Color& color, float feather) {
    const int n = static_cast<int>(outline.size());
    if (n < 3 || color.a <= 0.0f) return;
    const SDL_Color c = toSdlColor(color);
    // Taken before the centre vertex is pushed, so it is that vertex's index and outline point i
    // sits at centre + 1 + i. A fan from the centroid covers the shape correctly only if the
    // outline is convex.
    const int centre = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back(vertex(centroid(outline), c));
    for (Vec2 p : outline) mesh.vertices.push_back(vertex(p, c));
    for (int i = 0; i < n; ++i)
        mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % n});
    if (feather <= 0.0f) return;
    const std::vector<Vec2> normals = outwardNormals(outline);
    std::vector<Vec2> outer(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) outer[i] = outline[i] + normals[i] * feather;
    // Only alpha drops to zero; keeping the same red, green and blue stops the edge from shifting
    // in hue as it fades.
    SDL_Color clear = c;
    clear.a = 0;
    ringBetween(mesh, outline, c, outer, clear);
}

void appendCircle(Mesh& mesh, Vec2 centre, float radius, const Color& color, int segments) {
    if (radius <= 0.0f) return;
    // The edge sits half a pixel in so that the faded ring is centred on the true radius.
    appendConvexFill(mesh, circlePoints(centre, std::max(0.0f, radius - kFeatherPixels * 0.5f), segments),
                     color);
}

void appendRoundedRect(Mesh& mesh, const Rect& rect, float radius, const Color& color) {
    if (rect.w <= 0.0f || rect.h <= 0.0f) return;
    // The outline lies on the rectangle itself, so the faded edge reaches one pixel outside it.
    appendConvexFill(mesh, roundedRectPoints(rect, radius), color);
}

void appendInnerRing(Mesh& mesh, const std::vector<Vec2>& outline, float width, const Color& color) {
    if (outline.size() < 3 || width <= 0.0f || color.a <= 0.0f) return;
    const std::vector<Vec2> normals = outwardNormals(outline);
    std::vector<Vec2> inner(outline.size()), outer(outline.size());
    for (std::size_t i = 0; i < outline.size(); ++i) inner[i] = outline[i] - normals[i] * width;
    const SDL_Color c = toSdlColor(color);
    // The solid band and the fading ring meet along the outline; only the outer edge is softened.
    ringBetween(mesh, inner, c, outline, c);
    for (std::size_t i = 0; i < outline.size(); ++i) outer[i] = outline[i] + normals[i] * kFeatherPixels;
    SDL_Color clear = c;
    clear.a = 0;
    ringBetween(mesh, outline, c, outer, clear);
}

void appendPolyline(Mesh& mesh, const std::vector<Vec2>& points, float thickness, const Color& color,
                    bool closed) {
    if (points.size() < 2 || thickness <= 0.0f || color.a <= 0.0f) return;
    const SDL_Color c = toSdlColor(color);
    const float half = thickness * 0.5f;
    // A closed line has one more segment, from the last point back to the first; the modulo below
    // provides that wrap.
    const std::size_t segments = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Vec2 a = points[i], b = points[(i + 1) % points.size()];
        Vec2 d = normalised(b - a);
        // Repeated points have no direction and get no quad; the round join below still covers
        // them, so a line of identical points shows as a dot.
        if (d == Vec2{0, 0}) continue;
        Vec2 n{-d.y * half, d.x * half};
        const int base = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back(vertex(a + n, c));
        mesh.vertices.push_back(vertex(b + n, c));
        mesh.vertices.push_back(vertex(b - n, c));
        mesh.vertices.push_back(vertex(a - n, c));
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Round joins (and caps) hide the gaps and spikes between segments; small ones need
    // fewer segments.
    const int joinSegments = std::clamp(static_cast<int>(half * 1.5f), 8, 24);
    for (Vec2 p : points) appendConvexFill(mesh, circlePoints(p, half, joinSegments), color, 0.0f);
}

void appendTaperedRibbon(Mesh& mesh, const std::vector<Vec2>& points, float width, const Color& color) {
    if (points.size() < 2 || width <= 0.0f || color.a <= 0.0f) return;
    const std::size_t n = points.size();
    const int base = static_cast<int>(mesh.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The side direction at a point: across the segments that meet there.
        const Vec2 before = points[i > 0 ? i - 1 : 0], after = points[i + 1 < n ? i + 1 : n - 1];
        // Inner points take the direction from the previous to the next point, averaging the bend;
        // the ends use their single segment.
        Vec2 d = normalised(after - before);
        if (d == Vec2{0, 0}) d = {1, 0};
        // Falls from 1 at the first point to 0 at the last and scales both width and alpha. With 5
        // points and a width of 8, point 1 has left = 0.75, so half is 3. The size check above
        // keeps n - 1 from being zero.
        const float left = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);
        const float half = width * 0.5f * left;
        const Vec2 side{-d.y * half, d.x * half};
        SDL_Color c = toSdlColor({color.r, color.g, color.b, color.a * left});
        mesh.vertices.push_back(vertex(points[i] + side, c));
        mesh.vertices.push_back(vertex(points[i] - side, c));
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Each point owns two vertices, one per side; two triangles join its pair to the next one.
        const int a = base + static_cast<int>(2 * i);
        mesh.indices.insert(mesh.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
}

void appendTexturedDisc(Mesh& mesh, Vec2 centre, float radius, const Color& color, const Rect& uvRect,
                        float turn, int segments) {
    if (radius <= 0.0f) return;
    segments = std::max(3, segments);
    const SDL_Color c = toSdlColor(color);
    const int base = static_cast<int>(mesh.vertices.size());
    const Vec2 uvCentre{uvRect.x + uvRect.w * 0.5f, uvRect.y + uvRect.h * 0.5f};
    mesh.vertices.push_back(vertex(centre, c, uvCentre));
    SDL_Color clear = c;
    clear.a = 0;
    for (int i = 0; i < segments; ++i) {
        float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        float cx = std::cos(a), sy = -std::sin(a);
        // The picture point that a turn of the picture brings to this angle.
        const float b = a - turn;
        // Sampling at a - turn moves the picture forward by turn: with a quarter turn, the top of
        // the disc (a = pi / 2) reads b = 0, the picture's right edge, so the picture has rolled
        // counter-clockwise.
        Vec2 uv{uvCentre.x + std::cos(b) * uvRect.w * 0.5f, uvCentre.y - std::sin(b) * uvRect.h * 0.5f};
        float inner = std::max(0.0f, radius - kFeatherPixels * 0.5f), outer = inner + kFeatherPixels;
        // The inner and outer vertices share one texture coordinate, so the fading rim repeats the
        // picture's edge instead of reading beyond uvRect.
        mesh.vertices.push_back(vertex({centre.x + cx * inner, centre.y + sy * inner}, c, uv));
        mesh.vertices.push_back(vertex({centre.x + cx * outer, centre.y + sy * outer}, clear, uv));
    }
    for (int i = 0; i < segments; ++i) {
        int j = (i + 1) % segments;
        int ai = base + 1 + 2 * i, ao = ai + 1, bi = base + 1 + 2 * j, bo = bi + 1;
        // Three triangles per segment: one slice from the centre to the inner circle, then two for
        // the fading rim.
        mesh.indices.insert(mesh.indices.end(), {base, ai, bi, ai, ao, bi, bi, ao, bo});
    }
}

void appendQuad(Mesh& mesh, const Vec2 corners[4], const Color& color, bool flipX, bool flipY) {
    const SDL_Color c = toSdlColor(color);
    // A flip swaps the texture coordinates and leaves the corners alone: with flipX the top-left
    // corner reads u = 1.
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const int base = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back(vertex(corners[0], c, {u0, v0}));
    mesh.vertices.push_back(vertex(corners[1], c, {u1, v0}));
    mesh.vertices.push_back(vertex(corners[2], c, {u1, v1}));
    mesh.vertices.push_back(vertex(corners[3], c, {u0, v1}));
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace engine
