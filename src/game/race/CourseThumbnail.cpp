/*
 * Measures a course's extent from its cage and walls, finds the one scale that fits it into the
 * requested picture, and paints walls, pads, pegs, cage and finish in that order, each over what
 * is already there. The place function turns world points into pixels, and radii and thicknesses
 * are multiplied by the same scale. Canvas works in pixels alone: segment and disc hand paintBox a
 * box and a distance function, and sprite turns the finished pixels into the result.
 */
#include "game/race/CourseThumbnail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/art/Paint.h"

namespace game {
namespace {

using art::paint::coverage;
using art::paint::over;

// The picture as colours, painted shape by shape: each shape touches only the pixels
// around it, so a course of hundreds of walls and pegs costs little more than its area.
class Canvas {
public:
    // Both sizes must be at least 1. The mix runs over pixel centres: at a width of 100 the first
    // column gets 0.005 and the last 0.995.
    Canvas(int width, int height, engine::Color top, engine::Color bottom)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {
        // The backdrop's gradient runs along the course: its top at the cage.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) =
                    art::paint::mix(top, bottom, (static_cast<float>(x) + 0.5f) / static_cast<float>(width));
    }

    // A segment of `halfWidth` pixels around its line, in `colour`.
    void segment(engine::Vec2 a, engine::Vec2 b, float halfWidth, engine::Color colour) {
        const float pad = halfWidth + 1.0f;
        paintBox(
            std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad,
            std::max(a.y, b.y) + pad,
            [&](float x, float y) { return art::paint::segment(x, y, a.x, a.y, b.x, b.y, halfWidth); },
            colour);
    }

    void disc(engine::Vec2 c, float radius, engine::Color colour) {
        const float pad = radius + 1.0f;
        paintBox(
            c.x - pad, c.y - pad, c.x + pad, c.y + pad,
            [&](float x, float y) { return std::hypot(x - c.x, y - c.y) - radius; }, colour);
    }

    std::shared_ptr<engine::Sprite> sprite() const {
        return art::paint::paintSprite(width_, height_, [this](float x, float y) {
            return pixels_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x)];
        });
    }

private:
    engine::Color& at(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // Calls distance with pixel centres; it returns the pixels to the shape's edge, negative
    // inside. The box is clamped to the picture, so a shape wholly outside gives an empty range:
    // an x1 of -5 ends the loop at -5 while it starts at 0.
    template <class Distance>
    void paintBox(float x0, float y0, float x1, float y1, Distance distance, engine::Color colour) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1)));
        const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y <= iy1; ++y)
            for (int x = ix0; x <= ix1; ++x) {
                const float c =
                    coverage(distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
                if (c > 0.0f) at(x, y) = over(at(x, y), colour, c);
            }
    }

    int width_, height_;
    std::vector<engine::Color> pixels_;
};

}  // namespace

std::shared_ptr<engine::Sprite> DrawCourseThumbnail(const CourseDef& course, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // The course's extent in world units.
    float minX = course.cageCentre.x - course.cageRadius, maxX = course.cageCentre.x + course.cageRadius;
    float minY = course.cageCentre.y - course.cageRadius, maxY = course.cageCentre.y + course.cageRadius;
    // Starting from the cage gives a course without walls an extent too. Pads, pegs and the finish
    // do not widen it, so parts of them beyond the walls may fall outside the picture, where
    // paintBox clips them.
    for (const CourseWall& w : course.walls)
        for (engine::Vec2 p : w.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Turned a quarter: the course's height runs along the picture's width.
    const float along = std::max(maxY - minY, 0.01f), across = std::max(maxX - minX, 0.01f);
    // The smaller ratio makes both directions fit. A course 9 wide and 90 tall in 300 by 40 pixels
    // gets min(3.33, 4.44) = 3.33, fills the width and takes 30 pixels of height, so offY is 5.
    const float scale = std::min(static_cast<float>(width) / along, static_cast<float>(height) / across);
    const float offX = (static_cast<float>(width) - along * scale) * 0.5f;
    const float offY = (static_cast<float>(height) - across * scale) * 0.5f;
    // The highest y lands at the left: with maxY 10, scale 2 and offX 0, a y of 4 becomes a
    // picture x of 12.
    auto place = [&](engine::Vec2 p) -> engine::Vec2 {
        return {offX + (maxY - p.y) * scale, offY + (p.x - minX) * scale};
    };

    const art::CourseTheme& theme = course.theme;
    Canvas canvas(width, height, theme.background.top, theme.background.bottom);
    // The floor of 0.6 keeps thin walls visible: a thickness of 0.2 at scale 3.33 would give only
    // 0.33.
    const float wallHalf = std::max(0.6f, theme.walls.thickness * scale * 0.5f);
    for (const CourseWall& w : course.walls)
        for (std::size_t i = 1; i < w.points.size(); ++i)
            canvas.segment(place(w.points[i - 1]), place(w.points[i]), wallHalf, theme.walls.fill);
    for (const CoursePad& pad : course.pads) {
        const engine::Color colour = pad.kind == CoursePad::Kind::boost         ? theme.pads.boost
                                     : pad.kind == CoursePad::Kind::startBounce ? theme.pads.lightGravity
                                                                                : theme.pads.heavyGravity;
        // The pad is drawn as a line along its turned length: a size.x of 2 at 90 degrees gives a
        // half of (0, 1). Its size.y becomes the line's thickness.
        const float turn = pad.rotation * 3.14159265f / 180.0f;
        const engine::Vec2 half{std::cos(turn) * pad.size.x * 0.5f, std::sin(turn) * pad.size.x * 0.5f};
        canvas.segment(place({pad.centre.x - half.x, pad.centre.y - half.y}),
                       place({pad.centre.x + half.x, pad.centre.y + half.y}),
                       std::max(1.0f, pad.size.y * scale * 0.5f), colour);
    }
    for (const CoursePeg& peg : course.pegs)
        canvas.disc(place(peg.centre), std::max(0.7f, peg.radius * scale), theme.pegs.rim);
    const engine::Vec2 cage = place(course.cageCentre);
    canvas.disc(cage, course.cageRadius * scale, {theme.cage.r, theme.cage.g, theme.cage.b, 0.6f});
    // The finish's width sets the line's ends; its height is not used.
    const engine::Vec2 finishA =
        place({course.finishCentre.x - course.finishSize.x * 0.5f, course.finishCentre.y});
    const engine::Vec2 finishB =
        place({course.finishCentre.x + course.finishSize.x * 0.5f, course.finishCentre.y});
    canvas.segment(finishA, finishB, std::max(1.0f, 0.3f * scale), theme.finish.posts);
    return canvas.sprite();
}

}  // namespace game
