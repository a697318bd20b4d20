// The course's bumpers, belts and trapdoors as the race builds them: where they stand,
// what they are wired to, and the race's stream behind a door's random phase.
#include "game/scenes/CourseObstacles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ShapeRenderer.h"
#include "game/obstacles/Conveyor.h"
#include "game/obstacles/Gate.h"
#include "game/obstacles/ObstacleTestKit.h"
#include "game/obstacles/Trapdoor.h"
#include "game/race/BumperLights.h"

namespace {

using engine::Vec2;
using game::CourseObstacle;

class CourseObstaclesTest : public obstacletest::ObstacleFixture {
protected:
    static CourseObstacle piece(CourseObstacle::Kind kind, Vec2 at, game::ObstacleShape shape) {
        CourseObstacle o;
        o.kind = kind;
        o.position = at;
        o.shape = shape;
        return o;
    }
    static game::ObstacleShape bar(float length) {
        return {game::ObstacleShape::Kind::box, {length, 0.2f}, 0.5f};
    }
    // Builds `course` under a course root with lights, as a drawn race does.
    engine::GameObject& build(const game::CourseDef& course, std::uint64_t seed) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& root = scene().createObject("course");
        lights = &root.addComponent<game::BumperLights>();
        game::BuildCourseObstacles(scene(), root, course, std::make_shared<engine::Random>(seed));
        return root;
    }
    game::BumperLights* lights = nullptr;
};

TEST_F(CourseObstaclesTest, ABumperKicksAndLightsUpWhenAMarbleHitsIt) {
    game::CourseDef course;
    CourseObstacle b = piece(CourseObstacle::Kind::bumper, {0.0f, 0.0f}, {game::ObstacleShape::Kind::circle});
    b.shape.radius = 0.5f;
    b.kick = 8.0f;
    course.obstacles.push_back(b);
    engine::GameObject& root = build(course, 1);
    engine::GameObject* bumper = root.findChild("obstacle0");
    ASSERT_NE(bumper, nullptr);
    const auto& collider = *bumper->getComponent<engine::CircleCollider2D>();
    engine::Rigidbody2D& m = makeMarble({0.0f, 2.0f});
    float fastest = 0.0f;
    bool lit = false;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        fastest = std::max(fastest, m.velocity().y);
        lit = lit || lights->Lit(collider) > 0.0f;
    }
    // A fall of 1.2 units meets the bumper at about 4.9 units per second: the bounce
    // alone sends it back slower than it came, the kick faster than 8.
    EXPECT_GT(fastest, 8.0f);
    EXPECT_TRUE(lit);
}

TEST_F(CourseObstaclesTest, ATrapdoorStandsWhereTheCourseSaysAndItsRandomPhaseComesFromTheRace) {
    game::CourseDef course;
    CourseObstacle door = piece(CourseObstacle::Kind::trapdoor, {3.0f, -2.0f}, bar(2.0f));
    door.rotation = 10.0f;
    door.hingeRight = true;
    course.obstacles.push_back(door);
    // The spawner places a randomly phased one too.
    CourseObstacle placed = piece(CourseObstacle::Kind::trapdoor, {}, bar(1.6f));
    placed.randomPhase = true;
    placed.period = 5.0f;
    course.spawner.templates.push_back(placed);
    course.spawner.positions.push_back({-4.0f, 1.0f});
    build(course, 7);
    frames(2);  // the spawner places its copy in the first frame; the copy starts in the next
    std::vector<engine::GameObject*> doors;
    for (engine::GameObject* o : scene().hierarchy())
        if (o->name() == "door") doors.push_back(o);
    ASSERT_EQ(doors.size(), 2u);
    // Shut, each door lies on its place: the fixed one turned with the course, the placed
    // one level.
    EXPECT_NEAR(doors[0]->worldPosition().x, 3.0f, 1e-4f);
    EXPECT_NEAR(doors[0]->worldPosition().y, -2.0f, 1e-4f);
    const game::Trapdoor& fixed = *doors[0]->parent()->getComponent<game::Trapdoor>();
    EXPECT_TRUE(fixed.hingeRight);
    // The hinge at the right end, turned 10 degrees.
    const float a = 10.0f * std::numbers::pi_v<float> / 180.0f;
    EXPECT_NEAR(doors[0]->parent()->worldPosition().x, 3.0f + std::cos(a), 1e-4f);
    EXPECT_NEAR(doors[0]->parent()->worldPosition().y, -2.0f + std::sin(a), 1e-4f);
    const game::Trapdoor& random = *doors[1]->parent()->getComponent<game::Trapdoor>();
    EXPECT_EQ(random.period, 5.0f);
    // The phase is the race's next draw over the period: what a stream of the same seed
    // gives after the spawner's own draw of a position.
    engine::Random same(7);
    same.range(0, 1);
    EXPECT_EQ(random.phase, same.range(0.0f, 5.0f));
}

TEST(CourseObstaclesDefaultsTest, TheCourseFileChecksATrapdoorAgainstTheComponentsDefaultPeriod) {
    EXPECT_EQ(game::kTrapdoorDefaultPeriod, game::Trapdoor{}.period);
}

TEST_F(CourseObstaclesTest, AConveyorsBeltCarriesAtItsSpeed) {
    game::CourseDef course;
    CourseObstacle belt = piece(CourseObstacle::Kind::conveyor, {0.0f, 0.0f}, bar(6.0f));
    belt.speed = -4.0f;
    course.obstacles.push_back(belt);
    engine::GameObject& root = build(course, 1);
    frames(1);
    engine::GameObject* o = root.findChild("obstacle0");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getComponent<game::Conveyor>()->speed, -4.0f);
    EXPECT_EQ(o->getComponent<engine::BoxCollider2D>()->surfaceSpeed(), -4.0f);
}

TEST_F(CourseObstaclesTest, AGateStartsOpenAndFaintAndIsDrawnSolidWhenShut) {
    game::CourseDef course;
    CourseObstacle gate = piece(CourseObstacle::Kind::gate, {0.0f, 0.0f}, bar(2.0f));
    gate.closedTime = 0.3f;
    course.obstacles.push_back(gate);
    engine::GameObject& root = build(course, 1);
    frames(1);
    engine::GameObject* o = root.findChild("obstacle0");
    ASSERT_NE(o, nullptr);
    game::Gate& g = *o->getComponent<game::Gate>();
    EXPECT_EQ(g.closedTime, 0.3f);
    EXPECT_TRUE(o->getComponent<engine::BoxCollider2D>()->isTrigger());
    const engine::ShapeRenderer& look = *o->getComponent<engine::ShapeRenderer>();
    const float open = look.fill.a;
    g.onShut(true);
    EXPECT_GT(look.fill.a, open);
    g.onShut(false);
    EXPECT_EQ(look.fill.a, open);
}

}  // namespace
