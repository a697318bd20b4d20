/*
 * Checks that a course written as text and parsed again is the same course, and in two of the
 * tests also that writing the parsed course gives the very same text. The courses come from the
 * shipped files, from a JSON text held in the test and from a CourseDef built in code. The first
 * two go through expectSameCourse, which compares field by field, while the third looks at number
 * formatting and compares wall points only. Each parse is checked before its course is used, and a
 * failed one prints the parser's error.
 */
#include "game/race/CourseWriter.h"

#include <gtest/gtest.h>

#include "engine/image/HtmlColor.h"
#include "game/race/CourseCatalog.h"
#include "game/race/CourseFile.h"

namespace {

// Colours are written to the byte, as a course file gives them.
std::string html(const engine::Color& c) {
    return engine::toHtmlColor(c);
}

// Floats are compared with EXPECT_EQ, without tolerance, so the writer has to give enough digits
// to restore the exact value. Only colours go through html and are compared as strings. A field
// added to CourseDef needs its own line here to be compared.
void expectSameCourse(const game::CourseDef& a, const game::CourseDef& b) {
    // ASSERT_EQ leaves this function when the counts differ, so the loop never reads b.walls past
    // its end. The pegs and pads below follow the same pattern.
    ASSERT_EQ(a.walls.size(), b.walls.size());
    for (std::size_t i = 0; i < a.walls.size(); ++i) EXPECT_EQ(a.walls[i].points, b.walls[i].points) << i;
    ASSERT_EQ(a.pegs.size(), b.pegs.size());
    for (std::size_t i = 0; i < a.pegs.size(); ++i) {
        EXPECT_EQ(a.pegs[i].centre, b.pegs[i].centre);
        EXPECT_EQ(a.pegs[i].radius, b.pegs[i].radius);
    }
    ASSERT_EQ(a.pads.size(), b.pads.size());
    for (std::size_t i = 0; i < a.pads.size(); ++i) {
        EXPECT_EQ(a.pads[i].kind, b.pads[i].kind);
        EXPECT_EQ(a.pads[i].centre, b.pads[i].centre);
        EXPECT_EQ(a.pads[i].size, b.pads[i].size);
        EXPECT_EQ(a.pads[i].rotation, b.pads[i].rotation);
    }
    // Used for both the placed obstacles and the spawner's templates. Every field is compared
    // whatever the kind, so a value that a kind has no use for must come back unchanged too. The
    // ASSERT_EQ inside returns from the lambda only, and the comparisons after the call still run.
    auto sameObstacles = [](const std::vector<game::CourseObstacle>& x,
                            const std::vector<game::CourseObstacle>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].kind, y[i].kind);
            EXPECT_EQ(x[i].position, y[i].position);
            EXPECT_EQ(x[i].rotation, y[i].rotation);
            EXPECT_EQ(x[i].shape.kind, y[i].shape.kind);
            EXPECT_EQ(x[i].shape.size, y[i].shape.size);
            EXPECT_EQ(x[i].shape.radius, y[i].shape.radius);
            EXPECT_EQ(x[i].startPosition, y[i].startPosition);
            EXPECT_EQ(x[i].endPosition, y[i].endPosition);
            EXPECT_EQ(x[i].speed, y[i].speed);
            EXPECT_EQ(x[i].maxDistance, y[i].maxDistance);
            EXPECT_EQ(x[i].distance, y[i].distance);
            EXPECT_EQ(x[i].rotationSpeed, y[i].rotationSpeed);
            EXPECT_EQ(x[i].rotateClockwise, y[i].rotateClockwise);
            EXPECT_EQ(x[i].wakeCentre, y[i].wakeCentre);
            EXPECT_EQ(x[i].wakeSize, y[i].wakeSize);
            EXPECT_EQ(x[i].kick, y[i].kick);
            EXPECT_EQ(x[i].period, y[i].period);
            EXPECT_EQ(x[i].openTime, y[i].openTime);
            EXPECT_EQ(x[i].phase, y[i].phase);
            EXPECT_EQ(x[i].randomPhase, y[i].randomPhase);
            EXPECT_EQ(x[i].hingeRight, y[i].hingeRight);
            EXPECT_EQ(x[i].closedTime, y[i].closedTime);
        }
    };
    sameObstacles(a.obstacles, b.obstacles);
    sameObstacles(a.spawner.templates, b.spawner.templates);
    EXPECT_EQ(a.spawner.positions, b.spawner.positions);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.cageCentre, b.cageCentre);
    EXPECT_EQ(a.cageRadius, b.cageRadius);
    EXPECT_EQ(a.cageEdgePoints, b.cageEdgePoints);
    EXPECT_EQ(a.spawnPoint, b.spawnPoint);
    EXPECT_EQ(a.finishCentre, b.finishCentre);
    EXPECT_EQ(a.finishSize, b.finishSize);
    EXPECT_EQ(a.cameraStartY, b.cameraStartY);
    EXPECT_EQ(a.cameraHalfHeight, b.cameraHalfHeight);
    EXPECT_EQ(a.marbleRadius, b.marbleRadius);
    EXPECT_EQ(html(a.theme.background.top), html(b.theme.background.top));
    EXPECT_EQ(a.theme.walls.style, b.theme.walls.style);
    EXPECT_EQ(html(a.theme.walls.fill), html(b.theme.walls.fill));
    EXPECT_EQ(a.theme.walls.thickness, b.theme.walls.thickness);
    EXPECT_EQ(html(a.theme.pegs.flash), html(b.theme.pegs.flash));
    EXPECT_EQ(html(a.theme.pads.heavyGravity), html(b.theme.pads.heavyGravity));
    EXPECT_EQ(html(a.theme.finish.posts), html(b.theme.finish.posts));
    EXPECT_EQ(html(a.theme.cage), html(b.theme.cage));
}

// Every course the game ships (together they use every kind of piece, pad, shape and
// field) is written and read back to the same course, and its text to the same text.
TEST(CourseWriterTest, EveryShippedCourseReadsBackTheSame) {
    const auto names = game::CourseNames();
    // Without a lower bound an empty list of names would skip the loop and the test would pass
    // with nothing checked.
    ASSERT_GE(names.size(), 4u);
    for (const std::string& name : names) {
        // Adds the course's name to each failure in this round, including those raised inside
        // expectSameCourse.
        SCOPED_TRACE(name);
        const game::CourseLoad file = game::LoadCourseFile(*game::CoursePathOf(name));
        ASSERT_TRUE(file.course) << file.error;
        const std::string text = game::WriteCourse(*file.course);
        const game::CourseLoad again = game::ParseCourse(text, name);
        ASSERT_TRUE(again.course) << again.error;
        expectSameCourse(*file.course, *again.course);
        // Comparing the two texts also catches a change in a written value that expectSameCourse
        // has no line for.
        EXPECT_EQ(game::WriteCourse(*again.course), text);
    }
}

TEST(CourseWriterTest, BumpersBeltsTrapdoorsAndGatesReadBackTheSame) {
    // The pieces come in pairs that differ in what they state: a bumper with and without a kick, a
    // trapdoor with a fixed phase and one with a random phase, a hinge on the right and on the
    // left. Values left out are filled by the first parse and must survive the writing as well.
    // The spawner's template has no position, since the spawner lists positions separately.
    const game::CourseLoad file = game::ParseCourse(R"({
  "cage": {"centre": [0, 0], "radius": 2}, "spawnPoint": [0, 0], "finish": {"centre": [0, -18], "size": [8, 0.4]},
  "walls": [[[-4, 3], [-4, -20]]],
  "obstacles": [{"kind": "Bumper", "position": [1, -5], "shape": {"kind": "circle", "radius": 0.5}, "kick": 7.5},
                {"kind": "Bumper", "position": [-1, -5], "shape": {"kind": "circle", "radius": 0.5}},
                {"kind": "Conveyor", "position": [0, -7], "rotation": -4, "shape": {"kind": "box", "size": [4, 0.3]},
                 "speed": -2.5},
                {"kind": "Trapdoor", "position": [0, -9], "shape": {"kind": "box", "size": [2, 0.2]},
                 "period": 3, "openTime": 0.8, "phase": 1.25, "hinge": "right"},
                {"kind": "Trapdoor", "position": [0, -11], "shape": {"kind": "box", "size": [2, 0.2]},
                 "randomPhase": true, "hinge": "left"},
                {"kind": "Gate", "position": [0, -13], "shape": {"kind": "box", "size": [2, 0.2]}, "closedTime": 0.35}],
  "spawner": {"positions": [[0, -14]],
              "templates": [{"kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "openTime": 2}]}})",
                                                    "pieces");
    ASSERT_TRUE(file.course) << file.error;
    const std::string text = game::WriteCourse(*file.course);
    const game::CourseLoad again = game::ParseCourse(text, "pieces");
    ASSERT_TRUE(again.course) << again.error;
    expectSameCourse(*file.course, *again.course);
    EXPECT_EQ(game::WriteCourse(*again.course), text);
}

TEST(CourseWriterTest, NumbersAreWrittenShortAndExact) {
    game::CourseDef c;
    // Each number defeats a simpler format. With six significant digits 9999.999 would become
    // 10000 and a third would become 0.333333, which is another float; with six decimals 1e-7
    // would become 0.
    c.walls.push_back({{{0.1f, -4.3f}, {1e-7f, 9999.999f}, {1.0f / 3.0f, -0.0f}}});
    const std::string text = game::WriteCourse(c);
    // The float nearest to 0.1 is about 0.10000000149, so finding 0.1 directly followed by a comma
    // shows that no surplus digits were written. The next check also fixes the layout: the last
    // number of a point is followed by a line break.
    EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("-4.3\n"), std::string::npos) << text;
    const game::CourseLoad again = game::ParseCourse(text, "t");
    ASSERT_TRUE(again.course) << again.error;
    EXPECT_EQ(again.course->walls[0].points, c.walls[0].points);
}

}  // namespace
