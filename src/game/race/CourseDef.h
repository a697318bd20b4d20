#pragma once
// A race course as plain data: what the race scene set-up builds the course from. World
// units, y up; the course runs downwards from the start cage to the finish line.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/art/CourseTheme.h"

namespace game {

struct CourseWall {
    std::vector<engine::Vec2> points;  // an open line; a closed one repeats its first point
};

struct CoursePeg {
    engine::Vec2 centre;
    float radius = 0.15f;
};

// A trigger pad: a boost pad flings an entering marble to the left; a bounce pad sets the
// gravity scale of a leaving marble (start: 1.1, stop: 3).
struct CoursePad {
    enum class Kind { boost, startBounce, stopBounce };
    Kind kind = Kind::boost;
    engine::Vec2 centre;
    engine::Vec2 size{1.0f, 0.4f};
    float rotation = 0.0f;  // degrees, anticlockwise
};

// What an obstacle looks like and touches, in its own axes: a bar (box), a disc, or a
// cross of two bars (a fan's blades).
struct ObstacleShape {
    enum class Kind { box, circle, cross };
    Kind kind = Kind::box;
    engine::Vec2 size{1.0f, 0.25f};  // box and cross: length and thickness
    float radius = 0.5f;             // circle
};

// The period of a Trapdoor whose file leaves it out (the component's default), against
// which the file's open time is checked.
inline constexpr float kTrapdoorDefaultPeriod = 4.0f;

// A moving obstacle with the values of its component's fields; a field left unset keeps
// the component's default.
struct CourseObstacle {
    enum class Kind {
        blockFast,
        moveLeftRightStop,
        moveSideToSide,
        rotateObject,
        turnScript,
        bumper,    // a round bumper that kicks (circle)
        conveyor,  // a belt that carries marbles along (box)
        trapdoor,  // a door that opens on a clock (box)
        gate,      // a bar that shuts for a moment after each marble (box)
    };
    Kind kind = Kind::turnScript;
    engine::Vec2 position;  // where it stands (a spawner's template: where it is placed)
    float rotation = 0.0f;  // its starting turn, degrees
    ObstacleShape shape;
    // BlockFast: the two ends, relative to `position`.
    std::optional<engine::Vec3> startPosition, endPosition;
    // MoveLeftRightStop: speed, maxDistance; MoveSideToSide: distance, speed; Conveyor:
    // speed (its belt's, signed).
    std::optional<float> speed, maxDistance, distance;
    // Bumper: the speed it adds along the normal.
    std::optional<float> kick;
    // Trapdoor: its clock (seconds), whether its phase is drawn, the end it hangs from.
    std::optional<float> period, openTime, phase;
    std::optional<bool> randomPhase, hingeRight;
    // Gate: how long it stays shut after a marble has gone through.
    std::optional<float> closedTime;
    // RotateObject and turnScript.
    std::optional<float> rotationSpeed;
    std::optional<bool> rotateClockwise;
    // Only a RotateObject: it sleeps (and its 3 s do not run) until the first race marble
    // enters this area above it (centre relative to `position`, size); none: awake from
    // the start.
    std::optional<engine::Vec2> wakeCentre, wakeSize;
};

// Obstacles placed in a new random order every race (ObstacleSpawner).
struct CourseSpawner {
    std::vector<engine::Vec2> positions;
    std::vector<CourseObstacle> templates;  // their own `position` is ignored
};

struct CourseDef {
    std::string name;
    engine::Vec2 cageCentre;  // the start cage's centre (and the swirl's)
    float cageRadius = 2.0f;
    int cageEdgePoints = 50;
    engine::Vec2 spawnPoint;    // where every marble appears
    engine::Vec2 finishCentre;  // the finish line's trigger area
    engine::Vec2 finishSize{8.0f, 0.4f};
    float cameraStartY = 0.0f;      // the follow camera's height before the cage opens
    float cameraHalfHeight = 8.0f;  // on a 9:16 screen
    float marbleRadius = 0.3f;
    std::vector<CourseWall> walls;
    std::vector<CoursePeg> pegs;
    std::vector<CoursePad> pads;
    std::vector<CourseObstacle> obstacles;
    CourseSpawner spawner;
    art::CourseTheme theme = art::MarbleRunTheme();  // how it is drawn; no part of the race
    // Lowest point of the course (the floor under the finish).
    float bottomY() const;
};

// The course of the game's races.
CourseDef MakeFirstCourse();

}  // namespace game
