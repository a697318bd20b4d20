#pragma once
// Builds the moving parts of a course: the trigger pads, the obstacles that stand in the
// course, and the ObstacleSpawner with its positions and templates.
#include "engine/core/Scene.h"
#include "game/race/CourseDef.h"

namespace game {

// Under `courseRoot` (pads, fixed obstacles) and as roots (the spawner).
void BuildCourseObstacles(engine::Scene& scene, engine::GameObject& courseRoot, const CourseDef& course);

// One obstacle at `at` under `parent` (null: a root), as the course describes it.
engine::GameObject& BuildObstacle(engine::Scene& scene, engine::GameObject* parent, const CourseObstacle& def,
                                  engine::Vec2 at, const std::string& name);

}  // namespace game
