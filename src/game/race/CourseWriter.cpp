/*
 * Turns a CourseDef into a JSON tree and dumps it as text. WriteCourse sets the top-level keys in
 * turn and calls small helpers for points, shapes, obstacles and the theme; floats pass through
 * number. The ordered JSON type keeps keys in the order they are inserted, so moving an assignment
 * changes the text, and with it the fingerprint, of an unchanged course. Optional values that are
 * unset, an empty name and a zero rotation get no key, so a reader has to take a missing key as
 * that state.
 */
#include "game/race/CourseWriter.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/image/HtmlColor.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The shortest decimal that the course file reads back (as a double, then a float) to
// `value`; written as that double, whose own shortest form is the same decimal.
Json number(float value) {
    char text[40];
    // Tries ever more digits until the text reads back to the same float. For 1.7f one digit gives
    // 2, which fails, and two give 1.7, which is returned; converting the float directly would
    // give 1.7000000476837158.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const double read = std::strtod(text, nullptr);
        if (static_cast<float>(read) == value) return read;
    }
    // Nine digits are enough for a finite float, so a NaN, which is not equal even to itself, is
    // what ends up here; the library dumps it as null.
    return static_cast<double>(value);
}

Json point(engine::Vec2 p) {
    return Json::array({number(p.x), number(p.y)});
}

Json point3(engine::Vec3 p) {
    return Json::array({number(p.x), number(p.y), number(p.z)});
}

Json colour(const engine::Color& c) {
    return engine::toHtmlColor(c);
}

const char* padKind(CoursePad::Kind kind) {
    switch (kind) {
        case CoursePad::Kind::boost:
            return "boost";
        case CoursePad::Kind::startBounce:
            return "startBounce";
        case CoursePad::Kind::stopBounce:
            return "stopBounce";
    }
    return "boost";
}

// These names are file data, capitals included: renaming one changes the text of every course that
// uses that kind.
const char* obstacleKind(CourseObstacle::Kind kind) {
    using K = CourseObstacle::Kind;
    switch (kind) {
        case K::blockFast:
            return "BlockFast";
        case K::moveLeftRightStop:
            return "MoveLeftRightStop";
        case K::moveSideToSide:
            return "MoveSideToSide";
        case K::rotateObject:
            return "RotateObject";
        case K::turnScript:
            return "turnScript";
        case K::bumper:
            return "Bumper";
        case K::conveyor:
            return "Conveyor";
        case K::trapdoor:
            return "Trapdoor";
        case K::gate:
            return "Gate";
    }
    return "turnScript";
}

Json shape(const ObstacleShape& s) {
    switch (s.kind) {
        case ObstacleShape::Kind::box:
            return {{"kind", "box"}, {"size", point(s.size)}};
        case ObstacleShape::Kind::cross:
            return {{"kind", "cross"}, {"size", point(s.size)}};
        case ObstacleShape::Kind::circle:
            return {{"kind", "circle"}, {"radius", number(s.radius)}};
    }
    // A kind outside the three cases becomes a JSON null.
    return nullptr;
}

// The spawner's templates are written with placed false and get no position of their own; the
// spawner's positions are listed beside them.
Json obstacle(const CourseObstacle& o, bool placed) {
    Json j;
    j["kind"] = obstacleKind(o.kind);
    if (placed) j["position"] = point(o.position);
    if (o.rotation != 0.0f) j["rotation"] = number(o.rotation);
    j["shape"] = shape(o.shape);
    if (o.startPosition) j["startPosition"] = point3(*o.startPosition);
    if (o.endPosition) j["endPosition"] = point3(*o.endPosition);
    // These tests ask whether a value is set, not what it holds, so a speed of 0 or a randomPhase
    // of false is still written.
    if (o.speed) j["speed"] = number(*o.speed);
    if (o.maxDistance) j["maxDistance"] = number(*o.maxDistance);
    if (o.distance) j["distance"] = number(*o.distance);
    if (o.rotationSpeed) j["rotationSpeed"] = number(*o.rotationSpeed);
    if (o.rotateClockwise) j["rotateClockwise"] = *o.rotateClockwise;
    // A wake area needs both its centre and its size; with one alone the key is left out.
    if (o.wakeCentre && o.wakeSize)
        j["wakeArea"] = {{"centre", point(*o.wakeCentre)}, {"size", point(*o.wakeSize)}};
    if (o.kick) j["kick"] = number(*o.kick);
    if (o.period) j["period"] = number(*o.period);
    if (o.openTime) j["openTime"] = number(*o.openTime);
    if (o.randomPhase) j["randomPhase"] = *o.randomPhase;
    if (o.phase) j["phase"] = number(*o.phase);
    // There are three states: unset writes no key, true writes right and false writes left.
    if (o.hingeRight) j["hinge"] = *o.hingeRight ? "right" : "left";
    if (o.closedTime) j["closedTime"] = number(*o.closedTime);
    return j;
}

Json theme(const art::CourseTheme& t) {
    // Any style other than flat is written as tube, so a new style needs its own case here.
    const bool flat = t.walls.style == art::CourseTheme::Walls::Style::flat;
    return {{"background",
             {{"top", colour(t.background.top)},
              {"bottom", colour(t.background.bottom)},
              {"sparkle", colour(t.background.sparkle)}}},
            {"walls",
             {{"style", flat ? "flat" : "tube"},
              {"fill", colour(t.walls.fill)},
              {"edge", colour(t.walls.edge)},
              {"shine", colour(t.walls.shine)},
              {"thickness", number(t.walls.thickness)}}},
            {"pegs",
             {{"rim", colour(t.pegs.rim)}, {"face", colour(t.pegs.face)}, {"flash", colour(t.pegs.flash)}}},
            {"pads",
             {{"boost", colour(t.pads.boost)},
              {"lightGravity", colour(t.pads.lightGravity)},
              {"heavyGravity", colour(t.pads.heavyGravity)},
              {"icon", colour(t.pads.icon)}}},
            {"finish",
             {{"light", colour(t.finish.light)},
              {"dark", colour(t.finish.dark)},
              {"posts", colour(t.finish.posts)}}},
            {"cage", colour(t.cage)}};
}

}  // namespace

std::string WriteCourse(const CourseDef& c) {
    Json j;
    if (!c.name.empty()) j["name"] = c.name;
    j["marbleRadius"] = number(c.marbleRadius);
    j["camera"] = {{"startY", number(c.cameraStartY)}, {"halfHeight", number(c.cameraHalfHeight)}};
    j["cage"] = {
        {"centre", point(c.cageCentre)}, {"radius", number(c.cageRadius)}, {"edgePoints", c.cageEdgePoints}};
    j["spawnPoint"] = point(c.spawnPoint);
    j["finish"] = {{"centre", point(c.finishCentre)}, {"size", point(c.finishSize)}};
    // Json::array() makes a course without walls write an empty list, where a default Json would
    // be null.
    Json walls = Json::array();
    for (const CourseWall& w : c.walls) {
        Json line = Json::array();
        for (const engine::Vec2& p : w.points) line.push_back(point(p));
        walls.push_back(std::move(line));
    }
    j["walls"] = std::move(walls);
    Json pegs = Json::array();
    for (const CoursePeg& p : c.pegs)
        pegs.push_back({{"centre", point(p.centre)}, {"radius", number(p.radius)}});
    j["pegs"] = std::move(pegs);
    Json pads = Json::array();
    for (const CoursePad& p : c.pads) {
        Json pad = {{"kind", padKind(p.kind)}, {"centre", point(p.centre)}, {"size", point(p.size)}};
        if (p.rotation != 0.0f) pad["rotation"] = number(p.rotation);
        pads.push_back(std::move(pad));
    }
    j["pads"] = std::move(pads);
    Json obstacles = Json::array();
    for (const CourseObstacle& o : c.obstacles) obstacles.push_back(obstacle(o, true));
    j["obstacles"] = std::move(obstacles);
    // Either list alone is enough for the key; the other is then written as an empty array.
    if (!c.spawner.positions.empty() || !c.spawner.templates.empty()) {
        Json positions = Json::array();
        for (const engine::Vec2& p : c.spawner.positions) positions.push_back(point(p));
        Json templates = Json::array();
        for (const CourseObstacle& o : c.spawner.templates) templates.push_back(obstacle(o, false));
        j["spawner"] = {{"positions", std::move(positions)}, {"templates", std::move(templates)}};
    }
    j["theme"] = theme(c.theme);
    // Indents by one space per level and ends with a newline. dump throws if a string, such as the
    // name, is not valid UTF-8.
    return j.dump(1) + "\n";
}

}  // namespace game
