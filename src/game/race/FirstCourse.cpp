#include <cmath>

#include "game/race/CourseDef.h"

namespace game {
namespace {

constexpr float kHalfWidth = 4.3f;  // inside of the side walls

// A ramp from one side wall across the course, falling `drop` over its length, leaving a
// gap of `gap` at its low end for the marbles to fall through onto the next ramp.
CourseWall ramp(float topY, bool fromLeft, float gap, float drop) {
    float wall = fromLeft ? -kHalfWidth : kHalfWidth;
    float end = fromLeft ? kHalfWidth - gap : -kHalfWidth + gap;
    // A short lip bent down at the low end keeps a fast marble from skipping the gap.
    float lipX = end + (fromLeft ? 0.25f : -0.25f);
    return {{{wall, topY}, {end, topY - drop}, {lipX, topY - drop - 0.35f}}};
}

void pegField(CourseDef& c, float topY, int rows, float rowGap) {
    // Rows of five and four pegs, offset by half a spacing: every gap, the ones at the
    // walls included, is wider than a marble, so none can wedge between a peg and a wall.
    constexpr float spacing = 1.5f;
    for (int r = 0; r < rows; ++r) {
        float y = topY - static_cast<float>(r) * rowGap;
        int count = r % 2 == 0 ? 5 : 4;
        float first = -spacing * static_cast<float>(count - 1) * 0.5f;
        for (int i = 0; i < count; ++i)
            c.pegs.push_back({{first + spacing * static_cast<float>(i), y}, 0.16f});
    }
}

}  // namespace

float CourseDef::bottomY() const {
    float lowest = finishCentre.y;
    for (const CourseWall& w : walls)
        for (engine::Vec2 p : w.points) lowest = std::min(lowest, p.y);
    return lowest;
}

// From the top: the cage under a roof, a funnel onto a field of pegs that mixes the
// order, a zigzag of ramps with a second peg field half way, and a wide last funnel onto
// the finish line with a bin under it. Every floor falls at least 10 degrees and every
// neck is wider than 2.5 marble diameters, so no marble comes to rest before the finish.
CourseDef MakeFirstCourse() {
    CourseDef c;
    c.name = "First course";
    c.cageCentre = {0.0f, 0.0f};
    c.cageRadius = 2.0f;
    c.spawnPoint = {0.0f, 0.0f};
    c.cameraStartY = -2.5f;
    c.marbleRadius = 0.3f;

    // The roof over the cage and the funnel under it.
    c.walls.push_back({{{-kHalfWidth, 3.0f}, {-2.0f, 4.2f}, {2.0f, 4.2f}, {kHalfWidth, 3.0f}}});
    c.walls.push_back({{{-kHalfWidth, -2.5f}, {-1.6f, -5.5f}}});
    c.walls.push_back({{{kHalfWidth, -2.5f}, {1.6f, -5.5f}}});
    pegField(c, -7.0f, 6, 1.25f);

    float y = -15.5f;
    bool fromLeft = true;
    for (int i = 0; i < 6; ++i) {
        c.walls.push_back(ramp(y, fromLeft, 1.7f, 1.7f));
        fromLeft = !fromLeft;
        y -= 3.6f;
    }
    pegField(c, y - 0.5f, 5, 1.25f);
    y -= 7.5f;
    for (int i = 0; i < 6; ++i) {
        c.walls.push_back(ramp(y, fromLeft, 1.7f, 1.7f));
        fromLeft = !fromLeft;
        y -= 3.6f;
    }

    // The last funnel, the finish line in its neck and the bin under it.
    float funnelTop = y - 0.5f;
    c.walls.push_back({{{-kHalfWidth, funnelTop}, {-1.7f, funnelTop - 4.0f}}});
    c.walls.push_back({{{kHalfWidth, funnelTop}, {1.7f, funnelTop - 4.0f}}});
    c.finishCentre = {0.0f, funnelTop - 5.0f};
    c.finishSize = {2 * kHalfWidth, 0.4f};
    float binY = funnelTop - 9.0f;
    c.walls.push_back({{{-kHalfWidth, binY + 1.0f}, {0.0f, binY}, {kHalfWidth, binY + 1.0f}}});

    // The side walls down the whole course.
    float topY = 3.0f;
    c.walls.push_back({{{-kHalfWidth, topY}, {-kHalfWidth, binY}}});
    c.walls.push_back({{{kHalfWidth, topY}, {kHalfWidth, binY}}});
    return c;
}

}  // namespace game
