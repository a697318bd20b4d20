// Bumper: the kick along the contact's normal, and a real marble bouncing off one.
#include "game/obstacles/Bumper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ObstacleTestKit.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::Vec2;

class BumperTest : public obstacletest::ObstacleFixture {
protected:
    game::Bumper& bumper(Vec2 at, float kick, float restitution = 0.5f) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject("bumper");
        o.transform().localPosition = {at.x, at.y, 0.0f};
        o.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::kinematicBody);
        auto& c = o.addComponent<engine::CircleCollider2D>();
        c.setRadius(0.6f);
        c.setRestitution(restitution);
        auto& b = o.addComponent<game::Bumper>();
        b.kick = kick;
        return b;
    }
    engine::Rigidbody2D& marble(Vec2 at, Vec2 velocity, const std::string& tag = "marble") {
        engine::Rigidbody2D& rb = makeMarble(at, 0.3f, tag);
        rb.setVelocity(velocity);
        rb.setGravityScale(0.0f);
        return rb;
    }
    static engine::Collider2D& colliderOf(engine::Component& c) {
        return *c.gameObject().getComponent<engine::CircleCollider2D>();
    }
};

struct KickCase {
    const char* name;
    Vec2 normal;  // from the bumper towards the marble, as the contact reports it
    float kick;
    const char* tag;
    Vec2 expectedChange;
    bool lit;  // onKick told of it (a hit without a kick still lights the bumper)
};

class BumperKickTest : public BumperTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(BumperKickTest, AddsTheKickAlongTheNormalWhateverTheMarbleWeighs) {
    const KickCase c = GetParam();
    game::Bumper& b = bumper({0.0f, 0.0f}, c.kick);
    engine::Rigidbody2D& rb = marble({5.0f, 5.0f}, {1.0f, -2.0f}, c.tag);
    rb.setMass(2.5f);
    frames(1);  // the bodies are built
    int kicks = 0;
    b.onKick = [&] { ++kicks; };
    const Vec2 before = rb.velocity();
    b.onContactBegin({&colliderOf(b), &colliderOf(rb), {}, c.normal});
    EXPECT_NEAR(rb.velocity().x - before.x, c.expectedChange.x, 1e-4f);
    EXPECT_NEAR(rb.velocity().y - before.y, c.expectedChange.y, 1e-4f);
    EXPECT_EQ(kicks, c.lit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kicks, BumperKickTest,
    ::testing::Values(KickCase{"up", {0.0f, 1.0f}, 6.0f, "marble", {0.0f, 6.0f}, true},
                      KickCase{"left", {-1.0f, 0.0f}, 4.0f, "marble", {-4.0f, 0.0f}, true},
                      KickCase{"diagonal", {0.6f, -0.8f}, 5.0f, "marble", {3.0f, -4.0f}, true},
                      // A normal that is not of length 1 gives the same speed.
                      KickCase{"longNormal", {0.0f, -3.0f}, 2.0f, "marble", {0.0f, -2.0f}, true},
                      KickCase{"noKick", {0.0f, 1.0f}, 0.0f, "marble", {0.0f, 0.0f}, true},
                      KickCase{"unknownPlace", {0.0f, 0.0f}, 6.0f, "marble", {0.0f, 0.0f}, false},
                      KickCase{"notAMarble", {0.0f, 1.0f}, 6.0f, "Untagged", {0.0f, 0.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BumperTest, AMarbleThatHitsItLeavesFasterByTheKick) {
    // Two bumpers far apart, one that kicks and one that does not, each hit head-on.
    bumper({0.0f, 0.0f}, 5.0f);
    bumper({20.0f, 0.0f}, 0.0f);
    engine::Rigidbody2D& kicked = marble({0.0f, 3.0f}, {0.0f, -6.0f});
    engine::Rigidbody2D& plain = marble({20.0f, 3.0f}, {0.0f, -6.0f});
    frames(120);
    // Straight back up along the normal: the bounce, and on top of it the kick.
    EXPECT_NEAR(kicked.velocity().x, 0.0f, 1e-3f);
    EXPECT_GT(plain.velocity().y, 0.5f);
    EXPECT_NEAR(kicked.velocity().y - plain.velocity().y, 5.0f, 0.05f);
}

}  // namespace
