#pragma once
// Builds the moving parts of a course: the trigger pads, the obstacles that stand in the
// course, and the ObstacleSpawner with its positions and templates.
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/race/CourseDef.h"

namespace game {

class BumperLights;

// Under `courseRoot` (pads, fixed obstacles) and as roots (the spawner). Every random
// draw of the obstacles and of their placement comes from `random`, the race's stream.
// The bumpers flash through the BumperLights on `courseRoot`, when it has one.
void BuildCourseObstacles(engine::Scene& scene, engine::GameObject& courseRoot, const CourseDef& course,
                          const std::shared_ptr<engine::Random>& random);

// One obstacle at `at` under `parent` (null: a root), as the course describes it,
// drawing from `random`; the kinds that wear the course's look take it from `theme`, and
// a bumper flashes through `lights` (null: a race nobody watches).
engine::GameObject& BuildObstacle(engine::Scene& scene, engine::GameObject* parent, const CourseObstacle& def,
                                  engine::Vec2 at, const std::string& name,
                                  const std::shared_ptr<engine::Random>& random,
                                  const art::CourseTheme& theme, BumperLights* lights);

}  // namespace game
