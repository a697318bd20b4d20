/*
 * Feeds course texts to the parser and files to the loader, and checks the values read or the one
 * error line given. Most texts come from course(), a small valid course into which a test puts
 * extra members or other walls, so that one change explains the result. ParseCourse works on text
 * alone and uses the path just for its message; LoadCourseFile adds the file checks and logs the
 * error. Later tests cover the limits on error length, number of pieces, numeric range and file
 * size.
 */
#include "game/race/CourseFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "game/race/CourseCatalog.h"
#include "support/TempDir.h"

namespace {

using game::CourseLoad;
using game::ParseCourse;

// A small course that reads; each error case below changes one part of it.
std::string course(const std::string& extra = "", const std::string& walls = R"([[[-4, 3], [-4, -20]]])") {
    return R"({
  "name": "Test",
  "cage": {"centre": [0, 0], "radius": 2, "edgePoints": 40},
  "spawnPoint": [0, 0.5],
  "finish": {"centre": [0, -18], "size": [8, 0.4]},
  "walls": )" +
           walls + extra + "\n}";
}

// Sets nearly every optional member once and leaves a few out on purpose, such as the second peg's
// radius, so that both the values read and the defaults can be checked.
TEST(CourseFileTest, ReadsEveryPartOfACourse) {
    CourseLoad load = ParseCourse(course(R"(,
  "marbleRadius": 0.25,
  "camera": {"startY": -2, "halfHeight": 9},
  "pegs": [{"centre": [1, -5], "radius": 0.2}, {"centre": [2, -5]}],
  "pads": [{"kind": "boost", "centre": [0, -8], "size": [2, 0.5], "rotation": -10},
           {"kind": "startBounce", "centre": [0, -9], "size": [2, 0.5]},
           {"kind": "stopBounce", "centre": [0, -10], "size": [2, 0.5]}],
  "obstacles": [{"kind": "BlockFast", "position": [1, -11], "shape": {"kind": "box", "size": [1, 0.2]},
                 "startPosition": [0, 0], "endPosition": [1, -1, 2]},
                {"kind": "RotateObject", "position": [0, -12], "shape": {"kind": "box", "size": [3, 0.2]},
                 "rotationSpeed": 120, "wakeArea": {"centre": [0, 3], "size": [8, 0.5]}},
                {"kind": "turnScript", "position": [0, -13], "shape": {"kind": "cross", "size": [2, 0.2]},
                 "rotateClockwise": false}],
  "spawner": {"positions": [[0, -14], [0, -15]],
              "templates": [{"kind": "MoveSideToSide", "shape": {"kind": "circle", "radius": 0.4}, "distance": 1.5},
                            {"kind": "MoveLeftRightStop", "shape": {"kind": "box", "size": [1, 0.2]},
                             "speed": 4, "maxDistance": 2}]})"),
                                  "test.json");
    // Has to be an assertion that stops the test: the next line dereferences the course, which is
    // empty after an error.
    ASSERT_TRUE(load.course) << load.error;
    const game::CourseDef& c = *load.course;
    EXPECT_EQ(c.name, "Test");
    EXPECT_EQ(c.cageEdgePoints, 40);
    EXPECT_EQ(c.spawnPoint, (engine::Vec2{0.0f, 0.5f}));
    EXPECT_EQ(c.marbleRadius, 0.25f);
    EXPECT_EQ(c.cameraHalfHeight, 9.0f);
    ASSERT_EQ(c.pegs.size(), 2u);
    EXPECT_EQ(c.pegs[1].radius, 0.15f);  // the default
    ASSERT_EQ(c.pads.size(), 3u);
    EXPECT_EQ(c.pads[0].kind, game::CoursePad::Kind::boost);
    EXPECT_EQ(c.pads[0].rotation, -10.0f);
    EXPECT_EQ(c.pads[2].kind, game::CoursePad::Kind::stopBounce);
    ASSERT_EQ(c.obstacles.size(), 3u);
    // A position may have two or three coordinates. The start above is given with two, the end
    // with three, and the third has to survive.
    EXPECT_EQ(*c.obstacles[0].endPosition, (engine::Vec3{1.0f, -1.0f, 2.0f}));
    EXPECT_EQ(*c.obstacles[1].rotationSpeed, 120.0f);
    // The wake area is optional as well; having a size is how an obstacle shows that it was given
    // one.
    EXPECT_TRUE(c.obstacles[1].wakeSize.has_value());
    EXPECT_FALSE(c.obstacles[2].rotationSpeed.has_value());  // the component's default stays
    // An explicit false has to be kept apart from a member left out, so the optional holds false
    // here and is not empty.
    EXPECT_EQ(*c.obstacles[2].rotateClockwise, false);
    EXPECT_EQ(c.obstacles[2].shape.kind, game::ObstacleShape::Kind::cross);
    ASSERT_EQ(c.spawner.positions.size(), 2u);
    ASSERT_EQ(c.spawner.templates.size(), 2u);
    EXPECT_EQ(c.spawner.templates[0].shape.radius, 0.4f);
    EXPECT_EQ(*c.spawner.templates[1].maxDistance, 2.0f);
}

// The kinds with fields of their own: each appears with those fields set, and Bumper and Trapdoor
// also with some left out. A field left out stays an empty optional, and no default is filled in
// by the parser, so whoever builds the obstacle can tell the two cases apart.
TEST(CourseFileTest, ReadsTheBumpersBeltsTrapdoorsAndGates) {
    CourseLoad load = ParseCourse(course(R"(,
  "obstacles": [{"kind": "Bumper", "position": [1, -5], "shape": {"kind": "circle", "radius": 0.5}, "kick": 8},
                {"kind": "Conveyor", "position": [0, -7], "rotation": -5, "shape": {"kind": "box", "size": [4, 0.3]},
                 "speed": -2.5},
                {"kind": "Trapdoor", "position": [0, -9], "shape": {"kind": "box", "size": [2, 0.2]},
                 "period": 3, "openTime": 0.8, "phase": 1.5, "hinge": "right"},
                {"kind": "Trapdoor", "position": [0, -11], "shape": {"kind": "box", "size": [2, 0.2]},
                 "randomPhase": true},
                {"kind": "Bumper", "position": [-1, -5], "shape": {"kind": "circle", "radius": 0.5}},
                {"kind": "Gate", "position": [0, -12], "shape": {"kind": "box", "size": [2.5, 0.15]}, "closedTime": 0.4}],
  "spawner": {"positions": [[0, -14]],
              "templates": [{"kind": "Conveyor", "shape": {"kind": "box", "size": [2, 0.3]}}]})"),
                                  "test.json");
    ASSERT_TRUE(load.course) << load.error;
    const auto& o = load.course->obstacles;
    ASSERT_EQ(o.size(), 6u);
    using K = game::CourseObstacle::Kind;
    EXPECT_EQ(o[5].kind, K::gate);
    EXPECT_EQ(*o[5].closedTime, 0.4f);
    EXPECT_EQ(o[0].kind, K::bumper);
    EXPECT_EQ(*o[0].kick, 8.0f);
    EXPECT_FALSE(o[4].kick.has_value());  // the component's default stays
    EXPECT_EQ(o[1].kind, K::conveyor);
    // A belt's speed may be negative. For MoveSideToSide the same member is refused below zero, as
    // the error cases show, so the range depends on the kind.
    EXPECT_EQ(*o[1].speed, -2.5f);
    EXPECT_EQ(o[1].rotation, -5.0f);
    EXPECT_EQ(o[2].kind, K::trapdoor);
    EXPECT_EQ(*o[2].period, 3.0f);
    EXPECT_EQ(*o[2].openTime, 0.8f);
    EXPECT_EQ(*o[2].phase, 1.5f);
    // The text "left" or "right" is stored as a boolean, true for right.
    EXPECT_EQ(*o[2].hingeRight, true);
    EXPECT_FALSE(o[2].randomPhase.has_value());
    EXPECT_EQ(*o[3].randomPhase, true);
    EXPECT_FALSE(o[3].period.has_value());
    EXPECT_FALSE(o[3].hingeRight.has_value());
    // A spawner template is read as an obstacle too, but without a position, which the spawner's
    // list supplies.
    EXPECT_EQ(load.course->spawner.templates[0].kind, K::conveyor);
}

// A theme is laid over the default one member by member. Naming one colour of a group must not
// reset its neighbours, so most groups below are checked twice: once for the member that was named
// and once for one that was not.
TEST(CourseFileTest, AThemeChangesWhatItNamesAndKeepsTheRest) {
    // Without a theme member the course still has a complete theme, the default one.
    CourseLoad plain = ParseCourse(course(), "test.json");
    ASSERT_TRUE(plain.course) << plain.error;
    EXPECT_EQ(plain.course->theme.walls.fill, game::art::MarbleRunTheme().walls.fill);

    // Uses several ways to write a colour: six digits, eight digits with alpha, three digits and a
    // name.
    CourseLoad load = ParseCourse(course(R"(,
  "theme": {"background": {"top": "#102030"}, "walls": {"style": "flat", "fill": "#FF000080", "thickness": 0.3},
            "pegs": {"flash": "white"}, "pads": {"boost": "#0F0"}, "finish": {"posts": "#123456"},
            "cage": "#ABCDEF"})"),
                                  "test.json");
    ASSERT_TRUE(load.course) << load.error;
    const game::art::CourseTheme& t = load.course->theme;
    const game::art::CourseTheme d = game::art::MarbleRunTheme();
    // Six digits leave the alpha out, and it becomes FF. In the same way #0F0 widens to 00FF00
    // with full alpha, while #FF000080 keeps its own 80.
    EXPECT_EQ(engine::toHtmlColor(t.background.top), "#102030FF");
    EXPECT_EQ(t.background.bottom, d.background.bottom);
    EXPECT_EQ(t.walls.style, game::art::CourseTheme::Walls::Style::flat);
    EXPECT_EQ(engine::toHtmlColor(t.walls.fill), "#FF000080");
    EXPECT_EQ(t.walls.edge, d.walls.edge);
    EXPECT_EQ(t.walls.thickness, 0.3f);
    EXPECT_EQ(engine::toHtmlColor(t.pegs.flash), "#FFFFFFFF");
    EXPECT_EQ(t.pegs.rim, d.pegs.rim);
    EXPECT_EQ(engine::toHtmlColor(t.pads.boost), "#00FF00FF");
    EXPECT_EQ(t.pads.heavyGravity, d.pads.heavyGravity);
    EXPECT_EQ(engine::toHtmlColor(t.finish.posts), "#123456FF");
    EXPECT_EQ(engine::toHtmlColor(t.cage), "#ABCDEFFF");
}

// A course with one obstacle at the origin: `fields` are its members but the position.
std::string piece(const std::string& fields) {
    // Closes the obstacle and the list itself, so `fields` has neither a leading comma nor a
    // closing brace. The piece is the first in its list, which is why the errors name
    // obstacles[0].
    return course(R"(, "obstacles": [{"position": [0, 0], )" + fields + "}]");
}

// One broken text and the message it has to give. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores, as GoogleTest demands.
struct BadCourse {
    std::string name;
    std::string text;
    std::string error;  // the whole line after the file name
};

class BadCourseTest : public ::testing::TestWithParam<BadCourse> {};

// Compares the whole line, not a part of it. Any change to the wording, the order of the listed
// kinds or the way a number is printed shows up here, and the expected texts have to change with
// it.
TEST_P(BadCourseTest, GivesOneLineNamingTheFileAndThePlace) {
    // No such file exists; the path is just the label that the message quotes.
    CourseLoad load = ParseCourse(GetParam().text, "courses/bad.json");
    EXPECT_FALSE(load.course);
    EXPECT_EQ(load.error, "Cannot load the course \"courses/bad.json\": " + GetParam().error);
}

// Broken JSON is reported by line and column, a wrong value by its path, such as walls[0][1]. Some
// texts lack further members, so they also fix the order of checks: the cage's radius of 0 is
// reported although the finish is missing too. An open time is compared with the default period of
// 4 s when none is given. In "longKind" 37 letters and a two-byte character make 39 bytes; a
// second one would end at 41, past the limit of 40, so it is dropped whole.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadCourseTest,
    ::testing::Values(
        BadCourse{"notJson", "{\n  \"name\": \"x\",\n  oops\n}",
                  "line 3, column 3: syntax error while parsing object key - invalid literal; last read: "
                  "'\"x\",<U+000A>  o'; "
                  "expected string literal"},
        BadCourse{"empty", "",
                  "line 1, column 1: syntax error while parsing value - unexpected end of input; "
                  "expected '[', '{', or a literal"},
        BadCourse{"notAnObject", "[1, 2]", ": must be an object"},
        BadCourse{"missingFinish",
                  R"({"cage": {"centre": [0, 0], "radius": 2}, "spawnPoint": [0, 0], "walls": []})",
                  "finish: is missing"},
        BadCourse{"wallOfOnePoint", course("", R"([[[-4, 3], [-4, -20]], [[1, 1]]])"),
                  "walls[1]: needs at least 2 points"},
        BadCourse{"noWalls", course("", "[]"), "walls: needs at least 1 wall"},
        BadCourse{"pointNotAPair", course("", R"([[[-4, 3], [-4]]])"), "walls[0][1]: must be a point [x, y]"},
        BadCourse{"nonFinite", course("", R"([[[-4, 3], [-4, 1e999]]])"),
                  "line 6, column 28: number overflow parsing '1e999' (must be a finite number)"},
        BadCourse{"textForNumber", course("", R"([[[-4, 3], [-4, "low"]]])"),
                  "walls[0][1][1]: must be a number"},
        BadCourse{
            "unknownObstacle",
            course(
                R"(, "obstacles": [{"kind": "Windmill", "position": [0, 0], "shape": {"kind": "box", "size": [1, 1]}}])"),
            "obstacles[0].kind: is not an obstacle kind (BlockFast, MoveLeftRightStop, MoveSideToSide, "
            "RotateObject, turnScript, Bumper, Conveyor, Trapdoor, Gate): \"Windmill\""},
        BadCourse{"unknownPad", course(R"(, "pads": [{"kind": "jump", "centre": [0, 0], "size": [1, 1]}])"),
                  "pads[0].kind: is not a pad kind (boost, startBounce, stopBounce): \"jump\""},
        BadCourse{"cageTooSmall", R"({"cage": {"centre": [0, 0], "radius": 0}})",
                  "cage.radius: must be between 0.1 and 10 (is 0)"},
        BadCourse{"tooManyEdgePoints", R"({"cage": {"centre": [0, 0], "radius": 2, "edgePoints": 500}})",
                  "cage.edgePoints: must be between 3 and 100 (is 500)"},
        BadCourse{"themeColourNotAColour", course(R"(, "theme": {"walls": {"fill": "#12"}})"),
                  "theme.walls.fill: is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\"): \"#12\""},
        BadCourse{"themeColourNotAText", course(R"(, "theme": {"cage": 7})"),
                  "theme.cage: must be a colour text (\"#RRGGBB\" or \"#RRGGBBAA\")"},
        BadCourse{"themeUnknownWallStyle", course(R"(, "theme": {"walls": {"style": "glass"}})"),
                  "theme.walls.style: is not a wall style (tube, flat): \"glass\""},
        BadCourse{"themeMisspeltMember", course(R"(, "theme": {"peg": {}})"),
                  "theme.peg: is not a known member"},
        BadCourse{"misspeltMember", course(R"(, "obstacle": [])"), "obstacle: is not a known member"},
        BadCourse{"fieldOfAnotherKind",
                  course(R"(, "obstacles": [{"kind": "turnScript", "position": [0, 0], "distance": 2,
                           "shape": {"kind": "box", "size": [1, 1]}}])"),
                  "obstacles[0].distance: is not a field of turnScript"},
        BadCourse{
            "negativeSpeed",
            course(R"(, "spawner": {"positions": [], "templates": [{"kind": "MoveSideToSide", "speed": -1,
                           "shape": {"kind": "box", "size": [1, 1]}}]})"),
            "spawner.templates[0].speed: must be between 0 and 100 (is -1)"},
        BadCourse{
            "templateWithPosition",
            course(R"(, "spawner": {"positions": [], "templates": [{"kind": "turnScript", "position": [0, 0],
                           "shape": {"kind": "box", "size": [1, 1]}}]})"),
            "spawner.templates[0].position: is set by the spawner's positions; leave it out of a template"},
        BadCourse{
            "unknownShape",
            course(
                R"(, "obstacles": [{"kind": "turnScript", "position": [0, 0], "shape": {"kind": "star"}}])"),
            "obstacles[0].shape.kind: is not a shape (box, circle, cross): \"star\""},
        // The bumpers, belts and trapdoors.
        BadCourse{"bumperNotRound", piece(R"("kind": "Bumper", "shape": {"kind": "box", "size": [1, 1]})"),
                  "obstacles[0].shape: must be a circle for a Bumper"},
        BadCourse{"conveyorNotABar", piece(R"("kind": "Conveyor", "shape": {"kind": "circle", "radius": 1})"),
                  "obstacles[0].shape: must be a box for a Conveyor"},
        BadCourse{"trapdoorOfACross",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "cross", "size": [2, 0.2]})"),
                  "obstacles[0].shape: must be a box for a Trapdoor"},
        BadCourse{"kickTooStrong",
                  piece(R"("kind": "Bumper", "shape": {"kind": "circle", "radius": 1}, "kick": 80)"),
                  "obstacles[0].kick: must be between 0 and 50 (is 80)"},
        BadCourse{"kickNotANumber",
                  piece(R"("kind": "Bumper", "shape": {"kind": "circle", "radius": 1}, "kick": "hard")"),
                  "obstacles[0].kick: must be a number"},
        BadCourse{"kickOfAFan",
                  piece(R"("kind": "turnScript", "shape": {"kind": "box", "size": [1, 1]}, "kick": 2)"),
                  "obstacles[0].kick: is not a field of turnScript"},
        BadCourse{"beltTooFast",
                  piece(R"("kind": "Conveyor", "shape": {"kind": "box", "size": [2, 0.2]}, "speed": -60)"),
                  "obstacles[0].speed: must be between -50 and 50 (is -60)"},
        BadCourse{"beltWithADistance",
                  piece(R"("kind": "Conveyor", "shape": {"kind": "box", "size": [2, 0.2]}, "distance": 1)"),
                  "obstacles[0].distance: is not a field of Conveyor"},
        BadCourse{"periodTooShort",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "period": 0.1)"),
                  "obstacles[0].period: must be between 0.5 and 60 (is 0.1)"},
        BadCourse{"periodOfABumper",
                  piece(R"("kind": "Bumper", "shape": {"kind": "circle", "radius": 1}, "period": 2)"),
                  "obstacles[0].period: is not a field of Bumper"},
        BadCourse{
            "openAllThePeriod",
            piece(
                R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "period": 2, "openTime": 2)"),
            "obstacles[0].openTime: must be shorter than the period (2 s)"},
        BadCourse{"openLongerThanTheDefaultPeriod",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "openTime": 5)"),
                  "obstacles[0].openTime: must be shorter than the period (4 s)"},
        BadCourse{"openTimeTooShort",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "openTime": 0)"),
                  "obstacles[0].openTime: must be between 0.1 and 60 (is 0)"},
        BadCourse{"phaseAndRandomPhase",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "phase": 1,
                           "randomPhase": true)"),
                  "obstacles[0].phase: cannot be given with randomPhase"},
        BadCourse{"phaseNegative",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "phase": -1)"),
                  "obstacles[0].phase: must be between 0 and 600 (is -1)"},
        BadCourse{
            "randomPhaseNotABoolean",
            piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "randomPhase": "yes")"),
            "obstacles[0].randomPhase: must be true or false"},
        BadCourse{"unknownHinge",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "hinge": "top")"),
                  "obstacles[0].hinge: is not a hinge (left, right): \"top\""},
        BadCourse{"longHinge",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "hinge": ")" +
                        std::string(300, 'h') + R"(")"),
                  "obstacles[0].hinge: is not a hinge (left, right): \"" + std::string(40, 'h') + "...\""},
        BadCourse{"hingeOfABelt",
                  piece(R"("kind": "Conveyor", "shape": {"kind": "box", "size": [2, 0.2]}, "hinge": "left")"),
                  "obstacles[0].hinge: is not a field of Conveyor"},
        BadCourse{"misspeltTrapdoorField",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "openTimes": 1)"),
                  "obstacles[0].openTimes: is not a known member"},
        BadCourse{"roundGate", piece(R"("kind": "Gate", "shape": {"kind": "circle", "radius": 1})"),
                  "obstacles[0].shape: must be a box for a Gate"},
        BadCourse{"gateShutTooLong",
                  piece(R"("kind": "Gate", "shape": {"kind": "box", "size": [2, 0.2]}, "closedTime": 11)"),
                  "obstacles[0].closedTime: must be between 0.05 and 10 (is 11)"},
        BadCourse{
            "gateShutAsText",
            piece(R"("kind": "Gate", "shape": {"kind": "box", "size": [2, 0.2]}, "closedTime": "long")"),
            "obstacles[0].closedTime: must be a number"},
        BadCourse{"closedTimeOfADoor",
                  piece(R"("kind": "Trapdoor", "shape": {"kind": "box", "size": [2, 0.2]}, "closedTime": 1)"),
                  "obstacles[0].closedTime: is not a field of Trapdoor"},
        BadCourse{"trapdoorTemplate",
                  course(R"(, "spawner": {"positions": [], "templates": [{"kind": "Trapdoor", "period": 1,
                           "openTime": 3, "shape": {"kind": "box", "size": [2, 0.2]}}]})"),
                  "spawner.templates[0].openTime: must be shorter than the period (1 s)"},
        // A value quoted back is cut short at a whole character, its controls escaped.
        BadCourse{"longKind",
                  course(R"(, "pads": [{"kind": ")" + std::string(37, 'j') + "\u00e9\u00e9" +
                         std::string(5000, 'k') + R"(", "centre": [0, 0], "size": [1, 1]}])"),
                  "pads[0].kind: is not a pad kind (boost, startBounce, stopBounce): \"" +
                      std::string(37, 'j') + "\xc3\xa9...\""},
        BadCourse{"controlsInKind",
                  course(R"(, "pads": [{"kind": "a\u001b[2Jb\n", "centre": [0, 0], "size": [1, 1]}])"),
                  "pads[0].kind: is not a pad kind (boost, startBounce, stopBounce): \"a\\x1B[2Jb\\n\""}),
    [](const auto& info) { return info.param.name; });

// The loader has to report a file it cannot open in the same form as a parse error, and to return
// the very line it logged, so a caller can show it without building its own.
TEST(CourseFileTest, AMissingFileIsOneErrorLine) {
    testsupport::TempDir dir;
    engine::log::LogCapture log;
    // The name is never created; only the empty folder exists.
    const auto path = dir.path() / "none.json";
    CourseLoad load = game::LoadCourseFile(path);
    EXPECT_FALSE(load.course);
    ASSERT_EQ(log.errorCount(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "Cannot load the course \"" + path.string() + "\": the file cannot be read");
    EXPECT_EQ(load.error, log.lines()[0].text);
}

// A parse error inside a file that can be read must reach the log once, not once from the parser
// and again from the loader.
TEST(CourseFileTest, ABadFileIsLoggedOnce) {
    testsupport::TempDir dir;
    const auto path = dir.path() / "bad.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load.
    std::ofstream(path) << course("", "[[[0, 0]]]");
    engine::log::LogCapture log;
    EXPECT_FALSE(game::LoadCourseFile(path).course);
    ASSERT_EQ(log.errorCount(), 1u);
    // Searches for the end of the message only, as the path before it changes with the temporary
    // folder.
    EXPECT_NE(log.lines()[0].text.find("walls[0]: needs at least 2 points"), std::string::npos);
}

// The game's own course reads and uses every kind of obstacle and pad.
TEST(CourseFileTest, TheGamesCourseReadsAndUsesEveryKind) {
    CourseLoad load = game::LoadCourseFile(game::DefaultCoursePath());
    ASSERT_TRUE(load.course) << load.error;
    const game::CourseDef& c = *load.course;
    // A set, so a kind used many times counts once. Placed obstacles and spawner templates are put
    // together, since a kind may occur in just one of the two.
    std::set<game::CourseObstacle::Kind> obstacles;
    for (const auto& o : c.obstacles) obstacles.insert(o.kind);
    for (const auto& o : c.spawner.templates) obstacles.insert(o.kind);
    EXPECT_EQ(obstacles.size(), 5u);
    std::set<game::CoursePad::Kind> pads;
    for (const auto& p : c.pads) pads.insert(p.kind);
    EXPECT_EQ(pads.size(), 3u);
    EXPECT_GE(c.spawner.positions.size(), 2u);
    // 10 to 15 screens of 16 units.
    float top = c.cageCentre.y;
    for (const auto& w : c.walls)
        for (auto p : w.points) top = std::max(top, p.y);
    // The height runs from the highest wall point, or the cage's centre if that is higher, down to
    // the course's bottom. Ten to fifteen screens are 160 to 240 units.
    const float screens = (top - c.bottomY()) / 16.0f;
    EXPECT_GE(screens, 10.0f);
    EXPECT_LE(screens, 15.0f);
}

}  // namespace

namespace {

// Every piece of the file that an error line shows (a member's name, a value, what the
// parser last read) is cut to 40 bytes: a line of a megabyte took minutes to wrap.
TEST(CourseFileTest, EveryPieceOfTheFileInAnErrorLineIsShort) {
    // Far longer than any limit, so a piece that is quoted without being cut makes the line fail
    // the length check at once.
    const std::string huge(1'000'000, 'q');
    struct Case {
        std::string text;
        std::string shown;  // what the line still shows of it
    };
    // The cases reach different messages: an unknown member at the top and inside the theme, a
    // wrong value, and two errors from the JSON parser itself. The unclosed string shows 39
    // letters instead of 40, because its opening quote takes the first byte of the cut.
    const Case cases[] = {
        {course(R"(, ")" + huge + R"(": 1)"), std::string(40, 'q') + "...: is not a known member"},
        {course(R"(, "theme": {")" + huge + R"(": 1})"), "theme." + std::string(40, 'q') + "..."},
        {course(R"(, "pads": [{"kind": ")" + huge + R"(", "centre": [0, 0], "size": [1, 1]}])"),
         "\"" + std::string(40, 'q') + "...\""},
        {R"({"name": ")" + huge, std::string(39, 'q') + "..."},                   // a string never closed
        {R"({"name": 1)" + std::string(100000, '0') + "e999}", "0000000000..."},  // a number too large
    };
    for (const Case& c : cases) {
        const CourseLoad load = ParseCourse(c.text, "courses/bad.json");
        EXPECT_FALSE(load.course);
        // Leaves room for the path, the wording and the short piece, but not for a text that grows
        // with the input. The failure message is cut as well, so a broken limit does not print a
        // megabyte.
        EXPECT_LT(load.error.size(), 260u) << load.error.substr(0, 300);
        EXPECT_NE(load.error.find(c.shown), std::string::npos) << load.error.substr(0, 300);
    }
}

// Checks the limit on both sides and in two ways of passing it: many pegs beside one wall, and a
// single wall with too many segments. The pieces are counted together over all lists, not for each
// list alone.
TEST(CourseFileTest, ACourseOfMoreThanTheMostPiecesIsRefusedAtThePieceThatPassesIt) {
    auto pegs = [](std::size_t n) {
        std::string list = R"(, "pegs": [)";
        // The comma goes before each peg but the first, as JSON allows none at the end. All pegs
        // share one centre; pieces in the same place still count separately.
        for (std::size_t i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"centre": [0, -5]})";
        return list + "]";
    };
    // The test course's one wall is one segment: 4,999 pegs make the most there may be.
    EXPECT_TRUE(ParseCourse(course(pegs(game::kMaxCoursePieces - 1)), "courses/big.json").course);
    // One wall segment and 5,000 pegs make 5,001 pieces. The last peg is the one too many, and its
    // index counts from zero, hence pegs[4999].
    const CourseLoad load = ParseCourse(course(pegs(game::kMaxCoursePieces)), "courses/big.json");
    EXPECT_FALSE(load.course);
    EXPECT_EQ(load.error,
              "Cannot load the course \"courses/big.json\": pegs[4999]: the course has more than 5000 "
              "pieces (wall segments, pegs, pads and obstacles)");
    std::string wall = "[[[0, 0]";
    // Adds 5,001 points to the first one, which gives 5,001 segments, one more than allowed. The
    // remainder by 7 makes each point differ from the one before it, so no segment has zero
    // length.
    for (std::size_t i = 1; i <= game::kMaxCoursePieces + 1; ++i)
        wall += ", [" + std::to_string(i % 7) + ", 1]";
    const CourseLoad long_wall = ParseCourse(course("", wall + "]]"), "courses/big.json");
    EXPECT_FALSE(long_wall.course);
    EXPECT_NE(long_wall.error.find("walls[0]: the course has more than 5000 pieces"), std::string::npos)
        << long_wall.error;
}

// A limit such as 0.05 has no exact binary form. As a float it lies slightly above the double of
// the same text, and 0.02 slightly below, so comparing a float with a double could refuse the very
// bound that the error message names.
TEST(CourseFileTest, ABoundWrittenAsItIsShownIsInside) {
    struct Case {
        const char* extra;
        bool reads;
    };
    // The values on a bound must read, and those just past it, 0.0499 and 2.001, must not. The pad
    // tests both ends of its range at once, with a width of 0.05 and a height of 100.
    const Case cases[] = {
        {R"(, "marbleRadius": 0.05)", true},
        {R"(, "marbleRadius": 2)", true},
        {R"(, "marbleRadius": 0.0499)", false},
        {R"(, "marbleRadius": 2.001)", false},
        {R"(, "pads": [{"kind": "boost", "centre": [0, 0], "size": [0.05, 100]}])", true},
        {R"(, "theme": {"walls": {"thickness": 0.02}})", true},
    };
    for (const Case& c : cases) {
        const CourseLoad load = ParseCourse(course(c.extra), "courses/bound.json");
        // Prints the error along with the text, so a bound that is refused shows which range it
        // met.
        EXPECT_EQ(load.course.has_value(), c.reads) << c.extra << ": " << load.error;
    }
}

// A course file that is not a regular file is refused before anything waits on it or
// reads it: a FIFO held the main thread in open() until someone wrote to it, and a link
// to /dev/zero read gigabytes.
TEST(CourseFileTest, AFileThatIsNotRegularOrTooLargeIsRefusedWithoutWaitingOrReading) {
    testsupport::TempDir dir;
    const auto fifo = dir.path() / "fifo.json";
    // Stops the test if the FIFO cannot be made; the thread has not started yet, so leaving here
    // is harmless.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Without the refusal the load would wait for a writer: this one comes after 3 s, so
    // that the test ends either way.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // Without O_NONBLOCK this open would itself wait for a reader. With it, the call fails at
        // once when nobody has the FIFO open for reading, which is the expected case after a
        // refusal, and there is then nothing to close.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    // The steady clock does not jump when the system time is set, so the duration can be relied
    // on.
    const auto begin = std::chrono::steady_clock::now();
    CourseLoad load = game::LoadCourseFile(fifo);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Joined before the checks, as destroying a thread that is still joinable ends the program.
    // The test therefore takes about three seconds even when the load returns at once.
    writer.join();
    // Well below the writer's three seconds: a load that had waited for it could not pass.
    EXPECT_LT(seconds, 1.0) << "the load waited on the FIFO";
    EXPECT_NE(load.error.find("is not a regular file"), std::string::npos) << load.error;

    const auto zero = dir.path() / "zero.json";
    // The link is followed before the type is judged: its target is a device, which never reaches
    // an end when read.
    std::filesystem::create_symlink("/dev/zero", zero);
    load = game::LoadCourseFile(zero);
    EXPECT_NE(load.error.find("is not a regular file"), std::string::npos) << load.error;
    // The hash reads the file by its own call, so it has to refuse the same files and give no
    // value.
    EXPECT_FALSE(game::CourseFileHash(zero));

    const auto big = dir.path() / "big.json";
    {
        // The inner block closes the stream, so the whole size is on disk before the load looks at
        // it.
        std::ofstream out(big, std::ios::binary);
        // A valid course followed by spaces, which JSON permits after the last brace. The text
        // alone would parse, so the size is the only reason to refuse it: the limit in spaces plus
        // the course itself is always above the limit.
        out << course();
        out << std::string(game::kMaxCourseFileBytes, ' ');
    }
    load = game::LoadCourseFile(big);
    EXPECT_FALSE(load.course);
    EXPECT_NE(load.error.find("is larger than 8 MB"), std::string::npos) << load.error;
    // The size limit holds for the hash as well, not just for the load.
    EXPECT_FALSE(game::CourseFileHash(big));
}

}  // namespace
