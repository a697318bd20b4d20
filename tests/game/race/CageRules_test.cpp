// The start cage's pieces: the launch and layer rules and the stuck push of CircleMotion,
// the swirl of SimulateRotation and the wall of CircleEdgeCollider.
#include <cmath>

#include "engine/physics/BoxCollider2D.h"
#include "game/race/CircleEdgeCollider.h"
#include "game/race/CircleMotion.h"
#include "game/race/RaceTestKit.h"
#include "game/race/SimulateRotation.h"

using namespace racetest;

namespace {

class CageRulesTest : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        start({testsupport::setup("Race", nullptr)});
    }
    engine::GameObject& body(const std::string& name, engine::Vec2 at, const char* tag = "marble",
                             int layer = 3) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject(name);
        o.setTag(tag);
        o.setLayer(layer);
        o.transform().localPosition = {at.x, at.y, 0};
        auto& rb = o.addComponent<engine::Rigidbody2D>();
        rb.setGravityScale(0);
        rb.setMass(1);
        o.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
        return o;
    }
    static engine::Rigidbody2D& rb(engine::GameObject& o) { return *o.getComponent<engine::Rigidbody2D>(); }
    // A contact as the physics would deliver it to `self` about `other`.
    static engine::Contact2D contact(engine::GameObject& self, engine::GameObject& other) {
        return {self.getComponent<engine::Collider2D>(), other.getComponent<engine::Collider2D>(), {}, {}};
    }
};

TEST_F(CageRulesTest, LaunchGoesLeftAtARandomSpeedAndSwitchesTheCageLayersOff) {
    engine::GameObject& m = body("m", {0, 0});
    game::CircleMotion* motion;
    {
        engine::Scene::BuildScope scope(scene());
        motion = &m.addComponent<game::CircleMotion>();
        motion->random = std::make_shared<engine::Random>(3);
    }
    frames(1);
    EXPECT_GE(motion->rotationSpeed, 30.0f);
    EXPECT_LE(motion->rotationSpeed, 80.0f);
    EXPECT_NEAR(rb(m).velocity().x, -motion->rotationSpeed, 1e-3f);
    EXPECT_NEAR(rb(m).velocity().y, 0.0f, 1e-5f);
    EXPECT_FALSE(engine::physics::layersCollide(3, 3));
    EXPECT_FALSE(engine::physics::layersCollide(3, 6));
    EXPECT_FALSE(motion->canCollide);
    frames(299);  // 5 s of game time at scale 1
    EXPECT_FALSE(motion->canCollide);
    frames(2);
    EXPECT_TRUE(motion->canCollide);
}

TEST_F(CageRulesTest, StuckPushComesOnlyAfterMoreThanOneSecondOfATimedMarbleContact) {
    engine::GameObject& self = body("self", {0, 0});
    engine::GameObject& other = body("other", {1, 0});
    engine::GameObject& wall = body("wall", {-1, 0}, "Untagged", 0);
    game::CircleMotion* motion;
    {
        engine::Scene::BuildScope scope(scene());
        motion = &self.addComponent<game::CircleMotion>();
        motion->random = std::make_shared<engine::Random>(3);
    }
    auto pushX = [&] { return rb(self).velocity().x; };
    // Frames of a quarter second keep the game time exact in binary.
    frames(1, 0.25f);
    rb(self).setVelocity({0, 0});
    motion->onContactBegin(contact(self, other));  // before canCollide: never timed
    frames(20, 0.25f);
    ASSERT_TRUE(motion->canCollide);
    rb(self).setVelocity({0, 0});
    motion->onContactStay(contact(self, other));
    EXPECT_FLOAT_EQ(pushX(), 0.0f);
    motion->onContactEnd(contact(self, other));

    // A fresh contact: no push at exactly 1 s, a push of 5 away from the other just after.
    motion->onContactBegin(contact(self, other));
    motion->onContactBegin(contact(self, wall));
    frames(4, 0.25f);
    motion->onContactStay(contact(self, other));
    motion->onContactStay(contact(self, wall));
    EXPECT_FLOAT_EQ(pushX(), 0.0f);
    frames(1, 0.25f);
    rb(self).setVelocity({0, 0});
    motion->onContactStay(contact(self, wall));
    EXPECT_FLOAT_EQ(pushX(), 0.0f);  // walls are never pushed against
    motion->onContactStay(contact(self, other));
    EXPECT_NEAR(pushX(), -5.0f, 1e-4f);
    EXPECT_TRUE(motion->collisionTimeTracker.empty());
    // The entry is gone: the same contact lasting on gives no second push.
    rb(self).setVelocity({0, 0});
    frames(8, 0.25f);
    motion->onContactStay(contact(self, other));
    EXPECT_FLOAT_EQ(pushX(), 0.0f);
}

TEST_F(CageRulesTest, StaysReachTheMotionOnlyWhileATimedMarbleCanBePushedAway) {
    engine::GameObject& self = body("self", {0, 0});
    engine::GameObject& other = body("other", {3, 0});
    game::CircleMotion* motion;
    {
        engine::Scene::BuildScope scope(scene());
        motion = &self.addComponent<game::CircleMotion>();
        motion->random = std::make_shared<engine::Random>(3);
    }
    frames(1, 0.25f);
    EXPECT_FALSE(motion->listensForStays()) << "collisions are still off";
    frames(20, 0.25f);
    ASSERT_TRUE(motion->canCollide);
    EXPECT_FALSE(motion->listensForStays()) << "no marble is timed";
    self.transform().localPosition = {0, 0, 0};
    rb(self).setVelocity({0, 0});
    other.transform().localPosition = {0.7f, 0, 0};

    // The other marble comes in and keeps pressing: its begin is timed, and its stays
    // push the motion's marble away once they have lasted more than a second.
    engine::physics::setLayerCollision(3, 3, true);
    rb(other).setBodyType(engine::BodyType::kinematicBody);
    rb(other).setVelocity({-0.5f, 0});
    frames(2, 0.25f);
    EXPECT_EQ(motion->collisionTimeTracker.size(), 1u);
    EXPECT_TRUE(motion->listensForStays());
    EXPECT_NEAR(rb(self).velocity().x, -0.5f, 0.05f) << "pushed along, not away";
    frames(5, 0.25f);
    EXPECT_LT(rb(self).velocity().x, -4.0f) << "the stuck push";
    EXPECT_TRUE(motion->collisionTimeTracker.empty());
    EXPECT_FALSE(motion->listensForStays());

    // A begin and an end of a timed marble outside the world switch it likewise.
    motion->onContactBegin(contact(self, other));
    EXPECT_TRUE(motion->listensForStays());
    motion->onContactEnd(contact(self, other));
    EXPECT_FALSE(motion->listensForStays());
}

TEST_F(CageRulesTest, MarblesPassThroughEachOtherInTheCageAndCollideOnceItOpens) {
    engine::GameObject& a = body("a", {0, 0});
    engine::GameObject& b = body("b", {3, 0});
    engine::GameObject& ignored = body("ignored", {-3, 0}, "Untagged", 6);
    engine::physics::setLayerCollision(3, 3, false);
    engine::physics::setLayerCollision(3, 6, false);
    rb(a).setVelocity({2, 0});
    rb(b).setVelocity({-2, 0});
    frames(90);  // they meet half way and pass
    EXPECT_GT(a.worldPosition().x, b.worldPosition().x);
    engine::physics::setLayerCollision(3, 3, true);  // the opening
    rb(a).setVelocity({-2, 0});
    rb(b).setVelocity({2, 0});
    frames(90);
    EXPECT_GT(a.worldPosition().x, b.worldPosition().x);  // they bounced apart again
    // Layer 6 is never met: a marble moving through it keeps going.
    rb(ignored).setVelocity({0, 0});
    ignored.transform().localPosition = {a.worldPosition().x + 1.0f, 0, 0};
    rb(b).setVelocity({0, 0});
    rb(a).setVelocity({4, 0});
    frames(60);
    EXPECT_GT(a.worldPosition().x, ignored.worldPosition().x + 1.0f);
}

TEST_F(CageRulesTest, SwirlPushesABodyRightOfTheCentreStraightUpByDistanceTimesSpeed) {
    engine::GameObject& centre = scene().createObject("centre");
    engine::GameObject& m = body("m", {2, 0});
    game::SimulateRotation* swirl;
    {
        engine::Scene::BuildScope scope(scene());
        swirl = &m.addComponent<game::SimulateRotation>();
        swirl->circleCenter = &centre;
    }
    EXPECT_EQ(swirl->rb, &rb(m));
    EXPECT_FLOAT_EQ(swirl->rotationSpeed, 100.0f);
    frames(1, 0.02f);  // one step: a force of 200 on 1 kg for 0.02 s
    EXPECT_NEAR(rb(m).velocity().y, 4.0f, 1e-4f);
    EXPECT_NEAR(rb(m).velocity().x, 0.0f, 1e-4f);
    // Once the centre is gone the swirl ends.
    scene().destroy(centre);
    frames(1, 0.02f);
    rb(m).setVelocity({0, 0});
    frames(3, 0.02f);
    EXPECT_NEAR(rb(m).velocity().y, 0.0f, 1e-6f);
}

TEST(CircleEdgeColliderPoints, FourSegmentsOfRadiusTwoCloseOnAnExactCopyOfTheFirstPoint) {
    auto p = game::CircleEdgeCollider::CirclePoints(4, 2.0f);
    ASSERT_EQ(p.size(), 5u);
    const engine::Vec2 expected[] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 0}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(p[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(p[i].y, expected[i].y, 1e-6f) << i;
    }
    EXPECT_EQ(p.back(), p.front());
}

TEST_F(CageRulesTest, TheWallIsBuiltOnCreationAndHoldsALaunchedMarble) {
    engine::GameObject& cage = scene().createObject("cage");
    {
        engine::Scene::BuildScope scope(scene());
        cage.addComponent<engine::EdgeCollider2D>();
        auto& wall = cage.addComponent<game::CircleEdgeCollider>();
        wall.radius = 2.0f;
    }
    auto* edge = cage.getComponent<engine::EdgeCollider2D>();
    EXPECT_EQ(edge->points().size(), 51u);
    EXPECT_TRUE(edge->isClosed());
    engine::GameObject& m = body("m", {0, 0});
    rb(m).setBullet(true);
    rb(m).setVelocity({-80, 0});
    frames(120);
    engine::Vec3 p = m.worldPosition();
    EXPECT_LT(std::sqrt(p.x * p.x + p.y * p.y), 2.0f);
}

}  // namespace
