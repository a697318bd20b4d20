#include "engine/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::size_t kMaxPolygonPoints = 8;

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; drops points closer than the slop and collinear points.
std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> unique;
    for (Vec2 p : pts)
        if (unique.empty() || (p - unique.back()).length() > kMinSegmentLength) unique.push_back(p);
    if (unique.size() < 3) return {};
    std::vector<Vec2> hull(2 * unique.size());
    std::size_t k = 0;
    for (Vec2 p : unique) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    for (std::size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
        Vec2 p = unique[i - 1];
        while (k >= t && cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);
    return hull;
}

// How many points the physics library keeps of `hull`: it welds every point lying within half
// the slop of a point it kept before, in any order, and stops the whole program on a polygon
// left with fewer than three. The hull above drops only neighbours in sorted order, so a sliver
// (a box a few thousandths wide) passes it with four corners the library welds into two.
std::size_t pointsLeftAfterWelding(const std::vector<Vec2>& hull) {
    constexpr float kWeld = 0.5f * kMinSegmentLength;
    std::vector<Vec2> kept;
    for (Vec2 p : hull)
        if (std::none_of(kept.begin(), kept.end(), [&](Vec2 q) { return (p - q).length() < kWeld; }))
            kept.push_back(p);
    return kept.size();
}

float area(const std::vector<Vec2>& hull) {
    float a = 0.0f;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        Vec2 p = hull[i], q = hull[(i + 1) % hull.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5f * a;
}

Vec2 place(Vec2 local, Vec2 offset, Vec2 scale) {
    return {(local.x + offset.x) * scale.x, (local.y + offset.y) * scale.y};
}

}  // namespace

std::vector<BuiltShape> buildShapes(const ColliderShape& shape, Vec2 offset, Vec2 scale,
                                    const std::string& objectName) {
    std::vector<BuiltShape> out;
    switch (shape.kind) {
        case ColliderShape::Kind::circle: {
            float r = shape.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
            if (r > 0.0f && std::isfinite(r))
                out.push_back({BuiltShape::Kind::circle, {place(shape.centre, offset, scale)}, r});
            break;
        }
        case ColliderShape::Kind::polygon: {
            std::vector<Vec2> pts;
            for (Vec2 p : shape.points) pts.push_back(place(p, offset, scale));
            std::vector<Vec2> hull = convexHull(std::move(pts));
            if (hull.size() >= 3 && hull.size() <= kMaxPolygonPoints &&
                area(hull) > kMinSegmentLength * kMinSegmentLength && pointsLeftAfterWelding(hull) >= 3)
                out.push_back({BuiltShape::Kind::polygon, std::move(hull), 0.0f});
            break;
        }
        case ColliderShape::Kind::edges: {
            for (std::size_t i = 0; i + 1 < shape.points.size(); ++i) {
                Vec2 a = place(shape.points[i], offset, scale), b = place(shape.points[i + 1], offset, scale);
                if ((b - a).length() > kMinSegmentLength)
                    out.push_back({BuiltShape::Kind::edge, {a, b}, 0.0f});
            }
            break;
        }
    }
    // A line or polygon not given its points yet is not a fault: its set-up comes next.
    bool unset = shape.kind != ColliderShape::Kind::circle && shape.points.empty();
    if (out.empty() && !unset)
        log::error("The collider of '" + objectName +
                   "' has no shape the physics can use (a zero size, too few points, a sliver thinner than "
                   "the physics' slop or a polygon of more than 8 corners); it collides with nothing");
    return out;
}

}  // namespace engine
