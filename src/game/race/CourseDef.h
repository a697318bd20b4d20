#pragma once
// A race course as plain data: what the race scene set-up builds the course from. World
// units, y up; the course runs downwards from the start cage to the finish line.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct CourseWall {
    std::vector<engine::Vec2> points;  // an open line; a closed one repeats its first point
};

struct CoursePeg {
    engine::Vec2 centre;
    float radius = 0.15f;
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
    // Lowest point of the course (the floor under the finish).
    float bottomY() const;
};

// The course of the game's races.
CourseDef MakeFirstCourse();

}  // namespace game
