// Conveyor: a marble on its belt is carried along at the belt's speed.
#include "game/obstacles/Conveyor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "ObstacleTestKit.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

class ConveyorTest : public obstacletest::ObstacleFixture {};

struct BeltCase {
    float speed;
    float rotation;  // of the belt, degrees
};

class ConveyorBeltTest : public ConveyorTest, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(ConveyorBeltTest, CarriesWhatSlidesOnItAtItsSpeedAlongItsTop) {
    const BeltCase c = GetParam();
    auto scope = std::make_unique<engine::Scene::BuildScope>(scene());
    engine::GameObject& belt = scene().createObject("belt");
    belt.transform().rotation = c.rotation;
    belt.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::kinematicBody);
    auto& box = belt.addComponent<engine::BoxCollider2D>();
    box.setSize({40.0f, 0.4f});
    auto& sensor = belt.addComponent<engine::BoxCollider2D>();
    sensor.setSize({1.0f, 1.0f});
    sensor.setTrigger(true);
    belt.addComponent<game::Conveyor>().speed = c.speed;
    // A sliding puck resting on the middle of the belt's top.
    engine::GameObject& puck = scene().createObject("puck");
    const float a = c.rotation * std::numbers::pi_v<float> / 180.0f;
    puck.transform().localPosition = {-0.5f * std::sin(a), 0.5f * std::cos(a), 0.0f};
    auto& rb = puck.addComponent<engine::Rigidbody2D>();
    rb.setFixedRotation(true);
    puck.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
    scope.reset();
    frames(1);
    EXPECT_EQ(box.surfaceSpeed(), c.speed);
    EXPECT_EQ(sensor.surfaceSpeed(), 0.0f);  // a trigger carries nothing
    frames(120);
    // Along the belt (its own x), the puck runs at the belt's speed; a tilted belt lets
    // gravity pull it back a little, as friction cannot hold it exactly.
    const float along = rb.velocity().x * std::cos(a) + rb.velocity().y * std::sin(a);
    EXPECT_NEAR(along, c.speed, c.rotation == 0.0f ? 0.02f : 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Belts, ConveyorBeltTest,
                         ::testing::Values(BeltCase{3.0f, 0.0f}, BeltCase{-2.0f, 0.0f},
                                           BeltCase{2.5f, 8.0f}));

}  // namespace
