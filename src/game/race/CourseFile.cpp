/*
 * Turns a course's JSON text into a checked CourseDef, or into one error line that names the file
 * and the place. LoadCourseFile gets the bytes from ReadCourseBytes, hands them to ParseCourse and
 * logs a failure. ParseCourse builds the JSON document and lets readCourse walk it through Node,
 * whose getters check type and range as they read. A failed check throws CourseError, which
 * ParseCourse turns into the error line, so a caller gets a whole course or none.
 */
#include "game/race/CourseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/image/HtmlColor.h"
#include "engine/storage/AssetFolder.h"

namespace game {
namespace {

using nlohmann::json;

// A problem at a place in the document.
struct CourseError : std::runtime_error {
    // The place leads the message, as in "cage.radius: is missing", and ParseCourse puts the
    // file's name before it.
    CourseError(const std::string& place, const std::string& why) : std::runtime_error(place + ": " + why) {}
};

// Bounds a coordinate on both sides, ends included: -10000 to 10000. The camera's start height
// uses it too.
constexpr float kCoordinateLimit = 10000.0f;

// A piece of the file (a value, a member's name) shown in an error line: at most 40 bytes
// of it, so that the line stays short and readable whatever the file holds (a line of a
// megabyte took minutes to wrap on screen), its control characters shown as escapes.
std::string shortened(std::string_view value) {
    // When the text is longer than 40 bytes, the loop steps back from a continuation byte
    // (10xxxxxx) to the character's first byte. With a three-byte character at bytes 38 to 40, cut
    // goes from 40 to 38 and the character is left out whole. A text of 40 bytes or less skips the
    // loop and gets no dots.
    std::size_t cut = std::min<std::size_t>(value.size(), 40);
    // Never inside a character of several bytes.
    while (cut < value.size() && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    std::string shown = engine::log::escapeControls(value.substr(0, cut));
    if (cut < value.size()) shown += "...";
    return shown;
}

std::string quoted(const std::string& value) {
    return "\"" + shortened(value) + "\"";
}

// Reads one JSON value, knowing where it sits in the document ("walls[2][0]").
class Node {
public:
    // Keeps a reference to the value, so the parsed document must outlive its nodes; ParseCourse
    // holds it in a local while readCourse runs. The place is an own copy, which member() and at()
    // extend on the way down.
    Node(const json& value, std::string place) : v_(value), place_(std::move(place)) {}

    const std::string& place() const { return place_; }
    // Always throws, so the code after a failed check is not reached and the conversions in the
    // getters can rely on the type just checked.
    [[noreturn]] void fail(const std::string& why) const { throw CourseError(place_, why); }

    // Members of an object, each known by name; any other member is an error, so that a
    // misspelt key is reported instead of silently falling back to a default.
    void expectObject(std::initializer_list<const char*> known) const {
        // Callers run this before they ask for members: has() answers false for a value that is
        // not an object, so without this check a number in place of an object would pass for one
        // with all its optional members left out.
        if (!v_.is_object()) fail("must be an object");
        std::set<std::string> names(known.begin(), known.end());
        for (auto it = v_.begin(); it != v_.end(); ++it)
            if (!names.count(it.key()))  // the name goes into a line of the log and the screen
                Node(*it, join(shortened(it.key()))).fail("is not a known member");
    }
    // A member whose value is null counts as present: "theme": null is not the same as no theme,
    // and fails on its type when it is read.
    bool has(const char* key) const { return v_.contains(key); }
    Node member(const char* key) const {
        // The temporary node carries the place the member would have had, so the message points at
        // "finish.size" and not just at "finish".
        if (!v_.contains(key)) Node(v_, join(key)).fail("is missing");
        return Node(v_.at(key), join(key));
    }
    // Checks the type even with a minimum of 0, so an empty list is accepted for pegs or pads but
    // an object is not. Callers loop up to the returned size, which keeps at() within range.
    std::size_t arraySize(std::size_t minimum, const char* what) const {
        if (!v_.is_array()) fail("must be a list");
        if (v_.size() < minimum) fail("needs at least " + std::to_string(minimum) + " " + what);
        return v_.size();
    }
    Node at(std::size_t i) const { return Node(v_.at(i), place_ + "[" + std::to_string(i) + "]"); }

    float number(float lo, float hi) const {
        if (!v_.is_number()) fail("must be a number");
        const double d = v_.get<double>();
        if (!std::isfinite(d)) fail("must be a finite number");
        // The bounds are floats (0.05f is a little above 0.05): the value the file means is
        // compared as a float too, so that a bound written as it is shown is accepted.
        const float f = static_cast<float>(d);
        if (f < lo || f > hi) {
            std::ostringstream s;
            s << "must be between " << lo << " and " << hi << " (is " << d << ")";
            fail(s.str());
        }
        return static_cast<float>(d);
    }
    int integer(int lo, int hi) const {
        // A number written with a fraction or an exponent is refused even when its value is whole:
        // 50 passes, 50.0 does not. The range is checked on the long long, before the value is
        // narrowed to int.
        if (!v_.is_number_integer()) fail("must be a whole number");
        const auto n = v_.get<long long>();
        if (n < lo || n > hi)
            fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi) + " (is " +
                 std::to_string(n) + ")");
        return static_cast<int>(n);
    }
    bool boolean() const {
        if (!v_.is_boolean()) fail("must be true or false");
        return v_.get<bool>();
    }
    std::string text() const {
        if (!v_.is_string()) fail("must be a text");
        return v_.get<std::string>();
    }
    engine::Vec2 point() const {
        if (!v_.is_array() || v_.size() != 2) fail("must be a point [x, y]");
        return {at(0).number(-kCoordinateLimit, kCoordinateLimit),
                at(1).number(-kCoordinateLimit, kCoordinateLimit)};
    }
    engine::Vec3 point3() const {
        if (!v_.is_array() || (v_.size() != 2 && v_.size() != 3)) fail("must be a point [x, y] or [x, y, z]");
        // The third coordinate may be left out and is then 0, so [1, 2] gives (1, 2, 0).
        const float z = v_.size() == 3 ? at(2).number(-kCoordinateLimit, kCoordinateLimit) : 0.0f;
        return {at(0).number(-kCoordinateLimit, kCoordinateLimit),
                at(1).number(-kCoordinateLimit, kCoordinateLimit), z};
    }
    engine::Color colour() const {
        if (!v_.is_string()) fail("must be a colour text (\"#RRGGBB\" or \"#RRGGBBAA\")");
        const std::string t = v_.get<std::string>();
        const std::optional<engine::Color> c = engine::parseHtmlColor(t);
        if (!c) fail("is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\"): " + quoted(t));
        return *c;
    }
    // One pair of bounds serves both width and height. The callers pass a lower bound of 0.05, so
    // a size of zero or less does not get through.
    engine::Vec2 size(float lo, float hi) const {
        if (!v_.is_array() || v_.size() != 2) fail("must be a size [width, height]");
        return {at(0).number(lo, hi), at(1).number(lo, hi)};
    }

private:
    std::string join(const std::string& key) const { return place_.empty() ? key : place_ + "." + key; }
    const json& v_;
    std::string place_;
};

CoursePad readPad(const Node& n) {
    n.expectObject({"kind", "centre", "size", "rotation"});
    CoursePad pad;
    // The kind keeps its own node so that an unknown name is reported at "pads[2].kind" and not at
    // the pad as a whole. The other readers of a named choice do the same.
    const Node kind = n.member("kind");
    const std::string k = kind.text();
    if (k == "boost") {
        pad.kind = CoursePad::Kind::boost;
    } else if (k == "startBounce") {
        pad.kind = CoursePad::Kind::startBounce;
    } else if (k == "stopBounce") {
        pad.kind = CoursePad::Kind::stopBounce;
    } else {
        kind.fail("is not a pad kind (boost, startBounce, stopBounce): " + quoted(k));
    }
    pad.centre = n.member("centre").point();
    pad.size = n.member("size").size(0.05f, 100.0f);
    if (n.has("rotation")) pad.rotation = n.member("rotation").number(-360.0f, 360.0f);
    return pad;
}

ObstacleShape readShape(const Node& n) {
    n.expectObject({"kind", "size", "radius"});
    ObstacleShape shape;
    const Node kind = n.member("kind");
    const std::string k = kind.text();
    if (k == "box" || k == "cross") {
        shape.kind = k == "box" ? ObstacleShape::Kind::box : ObstacleShape::Kind::cross;
        // The size is required for a box or a cross, and the radius for a circle; neither falls
        // back to the default in ObstacleShape.
        shape.size = n.member("size").size(0.05f, 50.0f);
    } else if (k == "circle") {
        shape.kind = ObstacleShape::Kind::circle;
        shape.radius = n.member("radius").number(0.05f, 10.0f);
    } else {
        kind.fail("is not a shape (box, circle, cross): " + quoted(k));
    }
    return shape;
}

// Reads an obstacle that stands on the course (placed) or a spawner's template. The kind is
// settled first, because the allowed shapes and fields below depend on it. Optional fields that
// the file leaves out stay unset, so the component's own default applies; a value equal to the
// default need not be written.
CourseObstacle readObstacle(const Node& n, bool placed) {
    n.expectObject({"kind", "position", "rotation", "shape", "startPosition", "endPosition", "speed",
                    "maxDistance", "distance", "rotationSpeed", "rotateClockwise", "wakeArea", "kick",
                    "period", "openTime", "phase", "randomPhase", "hinge", "closedTime"});
    CourseObstacle o;
    const Node kind = n.member("kind");
    const std::string k = kind.text();
    using K = CourseObstacle::Kind;
    if (k == "BlockFast") {
        o.kind = K::blockFast;
    } else if (k == "MoveLeftRightStop") {
        o.kind = K::moveLeftRightStop;
    } else if (k == "MoveSideToSide") {
        o.kind = K::moveSideToSide;
    } else if (k == "RotateObject") {
        o.kind = K::rotateObject;
    } else if (k == "turnScript") {
        o.kind = K::turnScript;
    } else if (k == "Bumper") {
        o.kind = K::bumper;
    } else if (k == "Conveyor") {
        o.kind = K::conveyor;
    } else if (k == "Trapdoor") {
        o.kind = K::trapdoor;
    } else if (k == "Gate") {
        o.kind = K::gate;
    } else {
        kind.fail(
            "is not an obstacle kind (BlockFast, MoveLeftRightStop, MoveSideToSide, RotateObject, "
            "turnScript, Bumper, Conveyor, Trapdoor, Gate): " +
            quoted(k));
    }
    // A placed obstacle must say where it stands. In a template a position is an error, not
    // ignored, so that nobody expects it to have an effect.
    if (placed) {
        o.position = n.member("position").point();
    } else if (n.has("position")) {
        n.member("position").fail("is set by the spawner's positions; leave it out of a template");
    }
    if (n.has("rotation")) o.rotation = n.member("rotation").number(-360.0f, 360.0f);
    o.shape = readShape(n.member("shape"));
    // A bumper is a round post; a belt and a door are bars.
    if (o.kind == K::bumper && o.shape.kind != ObstacleShape::Kind::circle)
        n.member("shape").fail("must be a circle for a " + k);
    if ((o.kind == K::conveyor || o.kind == K::trapdoor || o.kind == K::gate) &&
        o.shape.kind != ObstacleShape::Kind::box)
        n.member("shape").fail("must be a box for a " + k);
    // A field that the obstacle's kind does not have is a mistake in the file.
    auto field = [&](const char* key, bool belongs) {
        if (!n.has(key)) return false;
        if (!belongs) n.member(key).fail("is not a field of " + k);
        return true;
    };
    if (field("startPosition", o.kind == K::blockFast)) o.startPosition = n.member("startPosition").point3();
    if (field("endPosition", o.kind == K::blockFast)) o.endPosition = n.member("endPosition").point3();
    if (field("speed",
              o.kind == K::moveLeftRightStop || o.kind == K::moveSideToSide || o.kind == K::conveyor))
        // A belt runs either way.
        o.speed = o.kind == K::conveyor ? n.member("speed").number(-50.0f, 50.0f)
                                        : n.member("speed").number(0.0f, 100.0f);
    if (field("maxDistance", o.kind == K::moveLeftRightStop))
        o.maxDistance = n.member("maxDistance").number(0.0f, 100.0f);
    if (field("distance", o.kind == K::moveSideToSide))
        o.distance = n.member("distance").number(0.0f, 100.0f);
    if (field("rotationSpeed", o.kind == K::rotateObject || o.kind == K::turnScript))
        o.rotationSpeed = n.member("rotationSpeed").number(-3600.0f, 3600.0f);
    if (field("rotateClockwise", o.kind == K::turnScript))
        o.rotateClockwise = n.member("rotateClockwise").boolean();
    if (field("wakeArea", o.kind == K::rotateObject)) {
        const Node wake = n.member("wakeArea");
        wake.expectObject({"centre", "size"});
        o.wakeCentre = wake.member("centre").point();
        o.wakeSize = wake.member("size").size(0.05f, 100.0f);
    }
    if (field("kick", o.kind == K::bumper)) o.kick = n.member("kick").number(0.0f, 50.0f);
    if (field("period", o.kind == K::trapdoor)) o.period = n.member("period").number(0.5f, 60.0f);
    if (field("openTime", o.kind == K::trapdoor)) {
        const Node open = n.member("openTime");
        o.openTime = open.number(0.1f, 60.0f);
        // Needs the period to have been read already. When the file gives none, the component's
        // default of 4 s stands in: an openTime of 3.9 passes, while 4 is refused, because the
        // door must also have some time shut in each period.
        const float period = o.period.value_or(kTrapdoorDefaultPeriod);
        if (*o.openTime >= period) {
            std::ostringstream why;
            why << "must be shorter than the period (" << period << " s)";
            open.fail(why.str());
        }
    }
    if (field("randomPhase", o.kind == K::trapdoor)) o.randomPhase = n.member("randomPhase").boolean();
    if (field("phase", o.kind == K::trapdoor)) {
        const Node phase = n.member("phase");
        // Depends on randomPhase having been read first. An explicit "randomPhase": false still
        // allows a phase; only true excludes it.
        if (o.randomPhase.value_or(false)) phase.fail("cannot be given with randomPhase");
        o.phase = phase.number(0.0f, 600.0f);
    }
    if (field("hinge", o.kind == K::trapdoor)) {
        const Node hinge = n.member("hinge");
        const std::string h = hinge.text();
        if (h != "left" && h != "right") hinge.fail("is not a hinge (left, right): " + quoted(h));
        // "left" stores false, which is different from leaving the hinge out: then the field stays
        // unset and the component decides.
        o.hingeRight = h == "right";
    }
    if (field("closedTime", o.kind == K::gate)) o.closedTime = n.member("closedTime").number(0.05f, 10.0f);
    return o;
}

// Sets `to` from member `key` of `n` when the member is there.
void readColour(const Node& n, const char* key, engine::Color& to) {
    if (n.has(key)) to = n.member(key).colour();
}

// A course's look; every member may be left out and keeps the game course's value.
art::CourseTheme readTheme(const Node& n) {
    n.expectObject({"background", "walls", "pegs", "pads", "finish", "cage"});
    // Starts from the complete default look and overwrites single members, so a theme that gives
    // only "walls": {"fill": ...} changes that one colour and keeps the rest.
    art::CourseTheme t = art::MarbleRunTheme();
    if (n.has("background")) {
        const Node b = n.member("background");
        b.expectObject({"top", "bottom", "sparkle"});
        readColour(b, "top", t.background.top);
        readColour(b, "bottom", t.background.bottom);
        readColour(b, "sparkle", t.background.sparkle);
    }
    if (n.has("walls")) {
        const Node w = n.member("walls");
        w.expectObject({"style", "fill", "edge", "shine", "thickness"});
        if (w.has("style")) {
            const Node style = w.member("style");
            const std::string s = style.text();
            if (s == "tube") {
                t.walls.style = art::CourseTheme::Walls::Style::tube;
            } else if (s == "flat") {
                t.walls.style = art::CourseTheme::Walls::Style::flat;
            } else {
                style.fail("is not a wall style (tube, flat): " + quoted(s));
            }
        }
        readColour(w, "fill", t.walls.fill);
        readColour(w, "edge", t.walls.edge);
        readColour(w, "shine", t.walls.shine);
        if (w.has("thickness")) t.walls.thickness = w.member("thickness").number(0.02f, 1.0f);
    }
    if (n.has("pegs")) {
        const Node p = n.member("pegs");
        p.expectObject({"rim", "face", "flash"});
        readColour(p, "rim", t.pegs.rim);
        readColour(p, "face", t.pegs.face);
        readColour(p, "flash", t.pegs.flash);
    }
    if (n.has("pads")) {
        const Node p = n.member("pads");
        p.expectObject({"boost", "lightGravity", "heavyGravity", "icon"});
        readColour(p, "boost", t.pads.boost);
        readColour(p, "lightGravity", t.pads.lightGravity);
        readColour(p, "heavyGravity", t.pads.heavyGravity);
        readColour(p, "icon", t.pads.icon);
    }
    if (n.has("finish")) {
        const Node f = n.member("finish");
        f.expectObject({"light", "dark", "posts"});
        readColour(f, "light", t.finish.light);
        readColour(f, "dark", t.finish.dark);
        readColour(f, "posts", t.finish.posts);
    }
    readColour(n, "cage", t.cage);
    return t;
}

// Counts the colliders a course makes as they are read, and refuses a course of more than
// kMaxCoursePieces: every frame of a race, and the leaving of it, costs time with each one.
class PieceCount {
public:
    // The total runs across the whole course, not per list, and exactly kMaxCoursePieces is still
    // accepted. The error names the element that went over the limit, which is why each caller
    // passes the node it is counting; reading stops there.
    void add(const Node& at, std::size_t pieces) {
        count_ += pieces;
        if (count_ > kMaxCoursePieces)
            at.fail("the course has more than " + std::to_string(kMaxCoursePieces) +
                    " pieces (wall segments, pegs, pads and obstacles)");
    }

private:
    std::size_t count_ = 0;
};

// The colliders of one obstacle: a cross is two bars.
std::size_t piecesOf(const CourseObstacle& o) {
    return o.shape.kind == ObstacleShape::Kind::cross ? 2 : 1;
}

// Required are cage, spawnPoint, finish and at least one wall; the other members may be left out
// and keep the values CourseDef starts with. The order of reading also decides which mistake is
// reported, as the first one found ends the reading.
CourseDef readCourse(const Node& root) {
    PieceCount pieces;
    root.expectObject({"name", "marbleRadius", "camera", "cage", "spawnPoint", "finish", "walls", "pegs",
                       "pads", "obstacles", "spawner", "theme"});
    CourseDef c;
    if (root.has("name")) c.name = root.member("name").text();
    if (root.has("marbleRadius")) c.marbleRadius = root.member("marbleRadius").number(0.05f, 2.0f);
    if (root.has("camera")) {
        const Node cam = root.member("camera");
        cam.expectObject({"startY", "halfHeight"});
        // The camera block is optional, but once it is there it must give startY; halfHeight may
        // still be left out.
        c.cameraStartY = cam.member("startY").number(-kCoordinateLimit, kCoordinateLimit);
        if (cam.has("halfHeight")) c.cameraHalfHeight = cam.member("halfHeight").number(1.0f, 100.0f);
    }
    const Node cage = root.member("cage");
    cage.expectObject({"centre", "radius", "edgePoints"});
    c.cageCentre = cage.member("centre").point();
    c.cageRadius = cage.member("radius").number(0.1f, 10.0f);
    if (cage.has("edgePoints")) c.cageEdgePoints = cage.member("edgePoints").integer(3, 100);
    c.spawnPoint = root.member("spawnPoint").point();
    const Node finish = root.member("finish");
    finish.expectObject({"centre", "size"});
    c.finishCentre = finish.member("centre").point();
    c.finishSize = finish.member("size").size(0.05f, 100.0f);

    const Node walls = root.member("walls");
    for (std::size_t i = 0, n = walls.arraySize(1, "wall"); i < n; ++i) {
        const Node wall = walls.at(i);
        CourseWall w;
        const std::size_t m = wall.arraySize(2, "points");
        // A line of m points makes m - 1 segments: three points count as 2 pieces. arraySize has
        // made sure of two points, so the unsigned subtraction cannot wrap. Counting comes before
        // the points are read, so an oversized wall is refused before its points are copied.
        pieces.add(wall, m - 1);
        for (std::size_t j = 0; j < m; ++j) w.points.push_back(wall.at(j).point());
        c.walls.push_back(std::move(w));
    }
    if (root.has("pegs")) {
        const Node pegs = root.member("pegs");
        for (std::size_t i = 0, n = pegs.arraySize(0, "pegs"); i < n; ++i) {
            const Node peg = pegs.at(i);
            pieces.add(peg, 1);
            peg.expectObject({"centre", "radius"});
            CoursePeg p;
            p.centre = peg.member("centre").point();
            if (peg.has("radius")) p.radius = peg.member("radius").number(0.02f, 5.0f);
            c.pegs.push_back(p);
        }
    }
    if (root.has("pads")) {
        const Node pads = root.member("pads");
        for (std::size_t i = 0, n = pads.arraySize(0, "pads"); i < n; ++i) {
            pieces.add(pads.at(i), 1);
            c.pads.push_back(readPad(pads.at(i)));
        }
    }
    if (root.has("obstacles")) {
        const Node list = root.member("obstacles");
        for (std::size_t i = 0, n = list.arraySize(0, "obstacles"); i < n; ++i) {
            // Unlike the walls and pegs, an obstacle is read before it is counted, since its shape
            // tells whether it costs one piece or two.
            c.obstacles.push_back(readObstacle(list.at(i), true));
            pieces.add(list.at(i), piecesOf(c.obstacles.back()));
        }
    }
    if (root.has("spawner")) {
        const Node sp = root.member("spawner");
        sp.expectObject({"positions", "templates"});
        const Node positions = sp.member("positions");
        // Each position holds one obstacle, as large as a cross at most.
        for (std::size_t i = 0, n = positions.arraySize(0, "positions"); i < n; ++i) {
            pieces.add(positions.at(i), 2);
            c.spawner.positions.push_back(positions.at(i).point());
        }
        const Node templates = sp.member("templates");
        for (std::size_t i = 0, n = templates.arraySize(0, "templates"); i < n; ++i)
            c.spawner.templates.push_back(readObstacle(templates.at(i), false));
    }
    if (root.has("theme")) c.theme = readTheme(root.member("theme"));
    return c;
}

// "line L, column C" of a byte offset, for syntax errors.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A message fit for one log line: control characters (the library quotes what it read,
// line breaks included) become blanks.
std::string oneLine(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    return text;
}

std::string errorLine(const std::string& fileName, const std::string& what) {
    return "Cannot load the course \"" + fileName + "\": " + what;
}

}  // namespace

std::filesystem::path DefaultCoursePath() {
    return engine::assetFolder() / "courses" / "marble-run.json";
}

// Reports a bad document only through the result's error and writes no log line. There are two
// stages with separate handlers: the library's exceptions for text that is not valid JSON, then
// CourseError for valid JSON that is not a valid course.
CourseLoad ParseCourse(std::string_view text, const std::string& fileName) {
    CourseLoad out;
    json doc;
    try {
        // parse_error derives from json::exception, so its handler has to stand first; the general
        // one is left with failures such as a number out of range, which carry no byte position.
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library's message starts with its own place; keep only the reason.
        std::string why = e.what();
        // Cuts after the first ": " that follows ", column ", which drops the library's prefix and
        // position. If either piece is not found, the whole message is kept.
        if (auto column = why.find(", column "); column != std::string::npos)
            if (auto colon = why.find(": ", column); colon != std::string::npos) why = why.substr(colon + 2);
        // The library quotes what it last read, which may be a whole megabyte of string:
        // "...; last read: 'TOKEN'" at the end, or followed by "; expected ...".
        constexpr std::string_view kLastRead = "; last read: '";
        if (auto read = why.find(kLastRead); read != std::string::npos) {
            const std::size_t start = read + kLastRead.size();
            // Searches from the end, because the quoted token may itself contain the same
            // characters. If no such ending follows the token, it runs up to the closing quote at
            // the end of the message, or to the very end when there is none. Only the text between
            // start and end is shortened; the part about what was expected stays.
            std::size_t end = why.rfind("'; expected");
            if (end == std::string::npos || end < start)
                end = why.back() == '\'' ? why.size() - 1 : why.size();
            why = why.substr(0, start) + shortened(std::string_view(why).substr(start, end - start)) +
                  why.substr(end);
        }
        out.error =
            errorLine(fileName, lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + oneLine(why));
        return out;
    } catch (const json::exception& e) {
        // A number too large for a double ("1e999"): the library names the number, not
        // where it is, so find it in the text.
        std::string why = e.what();
        std::string place = "the document";
        if (auto open = why.find('\''); open != std::string::npos) {
            // For "... parsing '1e999'" the token is 1e999, and its first occurrence in the text
            // gives the place. Without a quoted token, or when it does not occur in the text, the
            // place stays "the document". The full token is searched for, and it is shortened only
            // for display further down.
            const auto close = why.find('\'', open + 1);
            const std::string token = why.substr(open + 1, close - open - 1);
            if (auto at = text.find(token); !token.empty() && at != std::string_view::npos)
                place = lineAndColumn(text, at);
        }
        // Skips the library's tag in square brackets together with the bracket and the blank after
        // it.
        std::string reason = why.substr(why.find(']') + 2);
        if (auto open = reason.find('\''); open != std::string::npos) {
            const auto close = reason.find('\'', open + 1);
            const std::string shown = shortened(std::string_view(reason).substr(open + 1, close - open - 1));
            reason = reason.substr(0, open) + "'" + shown + "'" +
                     (close == std::string::npos ? std::string() : reason.substr(close + 1));
        }
        out.error = errorLine(fileName, place + ": " + oneLine(reason) + " (must be a finite number)");
        return out;
    }
    try {
        // The root has an empty place, so join() gives its members plain names, "walls" and not
        // ".walls". The course is assigned only when readCourse returns, so after a throw it is
        // still unset.
        out.course = readCourse(Node(doc, ""));
    } catch (const CourseError& e) {
        out.error = errorLine(fileName, e.what());
    }
    return out;
}

// On success bytes holds the whole file and why is left as it was; on failure bytes is empty and
// why holds the reason, without the file's name, which the caller adds. An empty file counts as a
// success here and fails later as a syntax error.
bool ReadCourseBytes(const std::filesystem::path& path, std::string& bytes, std::string& why) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = "the file cannot be read";
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor and not the path, so the checks apply to the very file that
    // is read even if the path is replaced in between.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok) {
        why = "the file cannot be read";
    } else if (!S_ISREG(info.st_mode)) {
        // A device (/dev/zero) never ends; a FIFO or a socket may never answer.
        why = "is not a regular file";
        ok = false;
    } else if (info.st_size > static_cast<off_t>(kMaxCourseFileBytes)) {
        why = "the file is larger than " + std::to_string(kMaxCourseFileBytes / (1024 * 1024)) + " MB (" +
              std::to_string(info.st_size) + " bytes)";
        ok = false;
    }
    if (ok) {
        // Read no more than the limit, whatever the file grows to meanwhile.
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            // A signal that interrupts the read before any byte has arrived is no failure, so the
            // read is tried again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                why = "the file cannot be read";
                ok = false;
                break;
            }
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
            // Checked after every block, as the size from fstat may be out of date. The buffer can
            // therefore pass the limit by at most one block of 65536 bytes before the file is
            // refused; a file of exactly the limit is accepted.
            if (bytes.size() > kMaxCourseFileBytes) {
                why =
                    "the file is larger than " + std::to_string(kMaxCourseFileBytes / (1024 * 1024)) + " MB";
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    // Drops what was read before a failure, so a caller cannot mistake part of a file for the
    // whole.
    if (!ok) bytes.clear();
    return ok;
}

// The result holds either a course or an error, whether reading or parsing failed, and the failure
// is logged here once. The full path stands for the file's name in the message.
CourseLoad LoadCourseFile(const std::filesystem::path& path) {
    CourseLoad out;
    std::string text;
    std::string why;
    if (!ReadCourseBytes(path, text, why)) {
        out.error = errorLine(path.string(), why);
    } else {
        out = ParseCourse(text, path.string());
    }
    if (!out.course) engine::log::error(out.error);
    return out;
}

}  // namespace game
