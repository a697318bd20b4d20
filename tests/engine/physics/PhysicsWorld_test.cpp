#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/PhysicsTestKit.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;
using physicstest::EventRecorder;
using physicstest::PhysicsFixture;

namespace {

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, GravityPullsDynamicBodiesDownAndLeavesStaticOnesAlone) {
    GameObject& falling = ball("falling", {0, 10});
    GameObject& floor = box("floor", {5, 0}, {2, 1});
    frames(60);  // one second of game time, 50 fixed steps
    float y = falling.worldPosition().y;
    // Free fall over 1 s: 10 - 9.81 / 2, give or take the integrator's step.
    EXPECT_NEAR(y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_LT(body(falling).velocity().y, -9.5f);
    EXPECT_EQ(floor.worldPosition().y, 0.0f);
}

TEST_F(PhysicsWorldTest, GravityScaleAndBodyTypeShapeTheFall) {
    struct Case {
        BodyType type;
        float gravityScale;
        float expectedVelocityY;  // after 1 s
    };
    const Case cases[] = {{BodyType::dynamicBody, 1.0f, -9.81f},
                          {BodyType::dynamicBody, 1.5f, -14.715f},
                          {BodyType::dynamicBody, 0.0f, 0.0f},
                          {BodyType::kinematicBody, 1.0f, 0.0f},
                          {BodyType::staticBody, 1.0f, 0.0f}};
    float x = 0.0f;
    std::vector<GameObject*> balls;
    for (const Case& c : cases) {
        GameObject& b = ball("b" + std::to_string(balls.size()), {x, 0}, 0.4f, c.type);
        body(b).setGravityScale(c.gravityScale);
        balls.push_back(&b);
        x += 3.0f;
    }
    frames(60);
    for (std::size_t i = 0; i < balls.size(); ++i)
        EXPECT_NEAR(body(*balls[i]).velocity().y, cases[i].expectedVelocityY, 0.05f) << "case " << i;
}

TEST_F(PhysicsWorldTest, ImpulsesChangeVelocityByImpulseOverMassAndForcesActForOneStep) {
    GameObject& a = ball("a", {0, 0});
    GameObject& b = ball("b", {5, 0});
    body(a).setGravityScale(0.0f);
    body(b).setGravityScale(0.0f);
    body(a).setMass(2.0f);
    body(b).setMass(2.0f);
    EXPECT_FLOAT_EQ(body(a).mass(), 2.0f);
    body(a).addImpulse({4.0f, 0.0f});
    EXPECT_FLOAT_EQ(body(a).velocity().x, 2.0f);
    // A force of 100 N for one step of 0.02 s on 2 kg: 1 unit/s.
    runtime->runFrame(0.0f);
    body(b).addForce({100.0f, 0.0f});
    frames(2);
    EXPECT_NEAR(body(b).velocity().x, 1.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, VelocitySetBeforeTheFirstStepIsKept) {
    GameObject& a = ball("a", {0, 0});
    body(a).setGravityScale(0.0f);
    body(a).setVelocity({-3.0f, 0.0f});
    frames(60);
    EXPECT_NEAR(a.worldPosition().x, -3.0f, 0.1f);
}

TEST_F(PhysicsWorldTest, ContactsBeginStayAndEndForBothObjectsAfterTheStep) {
    GameObject& falling = ball("falling", {0, 2});
    GameObject& floor = box("floor", {0, 0}, {10, 1});
    frames(90);
    EventRecorder& f = recorder(falling);
    EventRecorder& g = recorder(floor);
    ASSERT_GE(f.count("begin"), 1);
    EXPECT_EQ(f.events.front(), "begin:floor");
    EXPECT_EQ(g.events.front(), "begin:falling");
    EXPECT_GT(f.count("stay"), 10);
    EXPECT_EQ(f.count("stay"), g.count("stay"));
    // Lift the ball away by code: the contact ends.
    falling.transform().localPosition = {0, 8, 0};
    body(falling).setVelocity({0, 0});
    frames(2);
    EXPECT_EQ(f.count("end"), f.count("begin"));
    EXPECT_EQ(g.count("end"), g.count("begin"));
    EXPECT_EQ(g.events.back(), "end:falling");
}

TEST_F(PhysicsWorldTest, TriggersReportEnterAndLeaveButDoNotStopBodies) {
    GameObject& falling = ball("falling", {0, 3}, 0.25f);
    GameObject& sensor = box("sensor", {0, 0}, {4, 0.5f}, true);
    frames(120);
    EXPECT_LT(falling.worldPosition().y, -3.0f);  // fell straight through
    EXPECT_EQ(recorder(sensor).events, (std::vector<std::string>{"enter:falling", "leave:falling"}));
    EXPECT_EQ(recorder(falling).events, (std::vector<std::string>{"enter:sensor", "leave:sensor"}));
}

TEST_F(PhysicsWorldTest, LayerSwitchesDecideWhoCollidesAndRefilterExistingContacts) {
    GameObject& a = ball("a", {0, 0});
    GameObject& b = ball("b", {0.6f, 0});  // overlapping
    a.setLayer(3);
    b.setLayer(3);
    body(a).setGravityScale(0);
    body(b).setGravityScale(0);
    frames(2);
    EXPECT_EQ(recorder(a).count("begin"), 1);
    physics::setLayerCollision(3, 3, false);
    EXPECT_FALSE(physics::layersCollide(3, 3));
    frames(1);
    EXPECT_EQ(recorder(a).count("end"), 1);
    EXPECT_EQ(recorder(b).count("end"), 1);
    body(a).setVelocity({0, 0});
    body(b).setVelocity({0, 0});
    int stays = recorder(a).count("stay");
    frames(10);
    EXPECT_EQ(recorder(a).count("stay"), stays);  // passing through each other
    physics::setLayerCollision(3, 3, true);
    frames(2);
    EXPECT_EQ(recorder(a).count("begin"), 2);
}

TEST_F(PhysicsWorldTest, LayerSwitchesAreSymmetricAndRejectLayersOutOfRange) {
    physics::setLayerCollision(3, 6, false);
    EXPECT_FALSE(physics::layersCollide(6, 3));
    EXPECT_TRUE(physics::layersCollide(3, 4));
    physics::setLayerCollision(-1, 40, false);
    EXPECT_FALSE(physics::layersCollide(-1, 0));
    physics::resetLayerCollisions();
    EXPECT_TRUE(physics::layersCollide(3, 6));
}

// The world keeps its session's switches from its making and reads them for every new
// pair; the switches it reads must be the ones the plain calls read and change, whatever
// the sequence of changes.
TEST_F(PhysicsWorldTest, TheSwitchesAWorldKeepsAreTheSessionsOwnThroughRandomChanges) {
    const physics::LayerRows& kept = physics::sessionLayerRows();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> layer(-2, physics::kLayerCount + 1), kind(0, 9);
    for (int i = 0; i < 2000; ++i) {
        const int a = layer(random), b = layer(random), k = kind(random);
        if (k < 5)
            physics::setLayerCollision(a, b, k % 2 == 0);
        else if (k < 9)
            physics::setLayerSwitch(a, b, k % 2 == 0);
        else
            physics::resetLayerCollisions();
        for (int j = 0; j < 8; ++j) {
            const int x = layer(random), y = layer(random);
            ASSERT_EQ(physics::layersCollideIn(kept, x, y), physics::layersCollide(x, y))
                << "layers " << x << " and " << y << " after change " << i;
        }
    }
    physics::resetLayerCollisions();

    // A bound session has switches of its own, apart from the process's.
    SessionState session;
    {
        SessionState::Bind bind(session);
        const physics::LayerRows& own = physics::sessionLayerRows();
        EXPECT_NE(&own, &kept);
        physics::setLayerCollision(3, 3, false);
        EXPECT_FALSE(physics::layersCollideIn(own, 3, 3));
    }
    EXPECT_TRUE(physics::layersCollide(3, 3));
}

// Overlapping triggers on random layers, the switches changed at random between frames:
// the world touches exactly the pairs whose layers collide by the plain call.
TEST_F(PhysicsWorldTest, AWorldTouchesThePairsTheSwitchesAllowThroughRandomChanges) {
    constexpr int kBalls = 8;
    std::vector<GameObject*> balls;
    for (int i = 0; i < kBalls; ++i) {
        GameObject& o = ball("b" + std::to_string(i), {0.1f * static_cast<float>(i), 0.0f});
        o.setLayer(i % 4);
        body(o).setGravityScale(0);
        body(o).setSleepingAllowed(false);  // two sleeping bodies never begin to touch
        o.getComponent<CircleCollider2D>()->setTrigger(true);
        balls.push_back(&o);
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<int> layer(0, 3), coin(0, 1);
    for (int round = 0; round < 60; ++round) {
        physics::setLayerCollision(layer(random), layer(random), coin(random) == 1);
        frames(4);  // a pair let in is found at the end of one step and touches in the next
        int allowed = 0;
        for (int i = 0; i < kBalls; ++i)
            for (int j = i + 1; j < kBalls; ++j)
                if (physics::layersCollide(balls[i]->layer(), balls[j]->layer())) ++allowed;
        ASSERT_EQ(world().touchingPairCount(), allowed) << "round " << round;
    }
}

TEST_F(PhysicsWorldTest, LayerSwitchesOutliveTheScene) {
    physics::setLayerCollision(3, 3, false);
    runtime->loadScene(0);
    frames(1);
    EXPECT_FALSE(physics::layersCollide(3, 3));
}

TEST_F(PhysicsWorldTest, InactiveObjectsNeitherMoveNorCollide) {
    GameObject& a = ball("a", {0, 5});
    box("floor", {0, 0}, {10, 1});
    a.setActive(false);
    frames(60);
    EXPECT_EQ(a.worldPosition().y, 5.0f);
    a.setActive(true);
    frames(60);
    EXPECT_LT(a.worldPosition().y, 5.0f);
}

TEST_F(PhysicsWorldTest, KinematicBodyMovedByCodePushesADynamicBody) {
    GameObject& pusher = ball("pusher", {0, 0}, 0.5f, BodyType::kinematicBody);
    GameObject& pushed = ball("pushed", {1.2f, 0}, 0.5f);
    body(pushed).setGravityScale(0);
    for (int i = 0; i < 60; ++i) {
        pusher.transform().localPosition.x += 0.05f;  // 3 units/s, moved by code
        frames(1);
    }
    EXPECT_NEAR(pusher.worldPosition().x, 3.0f, 1e-3f);  // the move ends exactly where code put it
    EXPECT_GT(pushed.worldPosition().x, 3.9f);           // pushed ahead, not passed through
    EXPECT_GT(body(pushed).velocity().x, 0.5f);
}

// A kinematic body moved by code travels by velocity alone (no placing, which would take
// it out of the broad-phase and put it back each step) and, once the code stops moving
// it, rests exactly where the code put it, in the library's world too.
TEST_F(PhysicsWorldTest, KinematicBodyMovedByCodeTravelsByVelocityAndRestsExactlyWhereCodePutIt) {
    GameObject& mover = ball("mover", {0, 0}, 0.5f, BodyType::kinematicBody);
    frames(2);
    engine::PhysicsJournal journal;
    world().recordJournal(&journal);
    float x = 0.0f;
    for (int i = 0; i < 45; ++i) {
        x += 0.0137f;
        mover.transform().localPosition.x += 0.0137f;
        mover.transform().rotation += 1.3f;
        frames(1);
    }
    const auto placings = [&] {
        return std::count_if(journal.entries.begin(), journal.entries.end(),
                             [](const auto& e) { return e.op == engine::PhysicsJournal::Op::setTransform; });
    };
    EXPECT_EQ(placings(), 0);
    frames(3);
    world().recordJournal(nullptr);
    EXPECT_LE(placings(), 1);  // at most once, at the stop
    const engine::Vec3 at = mover.worldPosition();
    EXPECT_EQ(at.x, x) << "the transform keeps what the code wrote";
    for (const auto& place : world().bodyPlaces()) {
        EXPECT_EQ(place.position.x, at.x);
        EXPECT_EQ(place.position.y, at.y);
        EXPECT_EQ(place.angle, mover.transform().rotation * std::numbers::pi_v<float> / 180.0f);
    }
}

// A body of an object at the top is synced through its own transform, a child's through
// the walks up its parents: a ball at the top and one under a holder that neither moves
// nor turns, in the same place and passing through each other, must stay the same to the
// bit through random pushes, teleports, turns and bounces on a floor.
TEST_F(PhysicsWorldTest, ABodyAtTheTopIsSyncedAsOneUnderAPlainHolderThroughRandomSequences) {
    physics::setLayerCollision(1, 2, false);
    box("floor", {0, -3}, {40, 1});
    GameObject& top = ball("top", {0.25f, 1.5f}, 0.4f);
    top.setLayer(1);
    GameObject* child = nullptr;
    {
        Scene::BuildScope scope(scene());
        GameObject& holder = scene().createObject("holder");
        child = &scene().createObject("child", &holder);
        child->setLayer(2);
        child->transform().localPosition = {0.25f, 1.5f, 0.0f};
        child->addComponent<Rigidbody2D>();
        child->addComponent<CircleCollider2D>().setRadius(0.4f);
    }
    std::mt19937 random(7);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (int round = 0; round < 300; ++round) {
        switch (random() % 5) {
            case 0: {
                const Vec2 impulse{uniform(-3.0f, 3.0f), uniform(-1.0f, 4.0f)};
                body(top).addImpulse(impulse);
                body(*child).addImpulse(impulse);
                break;
            }
            case 1: {
                const Vec3 at{uniform(-5.0f, 5.0f), uniform(0.5f, 4.0f), 0.0f};
                top.transform().localPosition = at;
                child->transform().localPosition = at;
                break;
            }
            case 2: {
                const float turn = uniform(-90.0f, 90.0f);
                top.transform().rotation += turn;
                child->transform().rotation += turn;
                break;
            }
            case 3: {
                const Vec2 v{uniform(-6.0f, 6.0f), uniform(-6.0f, 6.0f)};
                body(top).setVelocity(v);
                body(*child).setVelocity(v);
                break;
            }
            default:
                break;
        }
        frames(1 + static_cast<int>(random() % 3));
        const Vec3 a = top.worldPosition(), b = child->worldPosition();
        ASSERT_EQ(a.x, b.x) << "round " << round;
        ASSERT_EQ(a.y, b.y) << "round " << round;
        ASSERT_EQ(top.transform().rotation, child->transform().rotation) << "round " << round;
        ASSERT_EQ(body(top).velocity().x, body(*child).velocity().x) << "round " << round;
        ASSERT_EQ(body(top).angularVelocity(), body(*child).angularVelocity()) << "round " << round;
    }
    const auto places = world().bodyPlaces();
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[1].position.x, places[2].position.x);
    EXPECT_EQ(places[1].angle, places[2].angle);
}

TEST_F(PhysicsWorldTest, DynamicBodyMovedByCodeTeleports) {
    GameObject& a = ball("a", {0, 0});
    body(a).setGravityScale(0);
    frames(1);
    a.transform().localPosition = {7, 7, 0};
    frames(1);
    EXPECT_NEAR(a.worldPosition().x, 7.0f, 1e-5f);
    EXPECT_NEAR(a.worldPosition().y, 7.0f, 1e-5f);
}

TEST_F(PhysicsWorldTest, BulletDoesNotTunnelThroughAThinWall) {
    GameObject& bullet = ball("bullet", {-5, 0}, 0.1f);
    body(bullet).setGravityScale(0);
    body(bullet).setBullet(true);
    body(bullet).setVelocity({400.0f, 0});  // 8 units a step against a wall 0.05 thick
    GameObject& wall = scene().createObject("wall");
    {
        Scene::BuildScope scope(scene());
        wall.addComponent<EdgeCollider2D>().setPoints({{0, -3}, {0, 3}});
    }
    frames(30);
    EXPECT_LT(bullet.worldPosition().x, 0.0f);
}

TEST_F(PhysicsWorldTest, ClosedEdgeLoopHoldsABodyInside) {
    GameObject& cage = scene().createObject("cage");
    {
        Scene::BuildScope scope(scene());
        std::vector<Vec2> pts;
        for (int i = 0; i <= 32; ++i) {
            float a = static_cast<float>(i) * 6.2831853f / 32.0f;
            pts.push_back({2.0f * std::cos(a), 2.0f * std::sin(a)});
        }
        pts.back() = pts.front();
        auto& edge = cage.addComponent<EdgeCollider2D>();
        edge.setPoints(pts);
        EXPECT_TRUE(edge.isClosed());
    }
    GameObject& inside = ball("inside", {0, 0}, 0.3f);
    body(inside).setVelocity({-60.0f, 10.0f});
    body(inside).setBullet(true);
    frames(240);
    Vec3 p = inside.worldPosition();
    EXPECT_LT(std::sqrt(p.x * p.x + p.y * p.y), 2.0f);
}

TEST_F(PhysicsWorldTest, RemovedObjectsLeaveTheWorldAndTheirPartnersGetNoMoreEvents) {
    GameObject& falling = ball("falling", {0, 1});
    GameObject& floor = box("floor", {0, 0}, {10, 1});
    frames(60);
    ASSERT_EQ(recorder(floor).count("begin"), 1);
    scene().destroy(falling);
    frames(1);
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_EQ(world().touchingPairCount(), 0);
    std::size_t seen = recorder(floor).events.size();
    frames(5);
    EXPECT_EQ(recorder(floor).events.size(), seen);
}

TEST_F(PhysicsWorldTest, ShapeChangesAfterCreationAreBuiltBeforeTheNextStep) {
    GameObject& falling = ball("falling", {0, 3});
    GameObject& floor = scene().createObject("floor");
    EdgeCollider2D* edge;
    {
        Scene::BuildScope scope(scene());
        edge = &floor.addComponent<EdgeCollider2D>();
    }
    edge->setPoints({{-5, 0}, {5, 0}});
    frames(120);
    EXPECT_NEAR(falling.worldPosition().y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, DegeneratePolygonWritesOneLineAndCollidesWithNothing) {
    engine::log::LogCapture capture;
    GameObject& flat = scene().createObject("flat");
    {
        Scene::BuildScope scope(scene());
        flat.addComponent<PolygonCollider2D>().setPoints({{0, 0}, {1, 0}, {2, 0}});
    }
    frames(1);
    EXPECT_EQ(capture.errorCount(), 1u);
    EXPECT_TRUE(capture.contains("no shape the physics can use"));
}

// Slivers: the library welds corners closer than half its slop in any order and stops the
// program on fewer than three, so a box thinner than that must be left out, not handed on.
TEST_F(PhysicsWorldTest, ASliverOfAPolygonIsLeftOutWhereALargerOneIsKept) {
    struct Case {
        float width;
        bool kept;
    };
    for (Case c : {Case{0.0006f, false}, Case{0.002f, false}, Case{0.006f, true}, Case{0.4f, true}}) {
        SCOPED_TRACE(c.width);
        start({testsupport::setup("Physics", nullptr)});
        engine::log::LogCapture capture;
        GameObject& sliver = scene().createObject("sliver");
        {
            Scene::BuildScope scope(scene());
            float w = c.width / 2;
            sliver.addComponent<PolygonCollider2D>().setPoints(
                {{-w, -0.2f}, {w, -0.2f}, {w, 0.2f}, {-w, 0.2f}});
        }
        frames(2);
        EXPECT_EQ(capture.errorCount(), c.kept ? 0u : 1u);
        EXPECT_EQ(capture.contains("no shape the physics can use"), !c.kept);
    }
}

TEST_F(PhysicsWorldTest, TheSameCallsGiveTheSameResult) {
    auto run = [this] {
        start({testsupport::setup("Physics", nullptr)});
        std::vector<GameObject*> balls;
        box("floor", {0, -4}, {20, 1});
        for (int i = 0; i < 12; ++i) {
            GameObject& b = ball("b" + std::to_string(i),
                                 {static_cast<float>(i % 4) * 0.3f, static_cast<float>(i)}, 0.3f);
            body(b).setVelocity({static_cast<float>(i) - 6.0f, 0});
            balls.push_back(&b);
        }
        frames(300);
        std::vector<float> out;
        for (GameObject* b : balls) {
            out.push_back(b->worldPosition().x);
            out.push_back(b->worldPosition().y);
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

class StepClock : public Component {
public:
    std::vector<double> times;
    void onPhysicsTick() override { times.push_back(time::now()); }
};

TEST_F(PhysicsWorldTest, EachPhysicsTickOfAFrameSeesTheTimeAtTheEndOfItsStep) {
    GameObject& o = scene().createObject("clock");
    StepClock* clock;
    {
        Scene::BuildScope scope(scene());
        clock = &o.addComponent<StepClock>();
    }
    frames(1, 0.1f);  // five steps of 0.02 s
    ASSERT_EQ(clock->times.size(), 5u);
    for (std::size_t i = 1; i < clock->times.size(); ++i)
        EXPECT_NEAR(clock->times[i] - clock->times[i - 1], 0.02, 1e-6);
    EXPECT_NEAR(clock->times.back(), time::now(), 1e-6);
}

}  // namespace

namespace {

TEST_F(PhysicsWorldTest, AComponentAddedToAnObjectWhoseComponentsIgnoredItsContactsGetsThem) {
    GameObject& falling = ball("falling", {0, 1});
    GameObject& floor = scene().createObject("floor");
    {
        Scene::BuildScope scope(scene());
        floor.addComponent<BoxCollider2D>().setSize({10, 1});
    }
    frames(60);  // resting: the floor's collider has been offered its contact's stays
    ASSERT_GT(recorder(falling).count("stay"), 0);
    auto& late = floor.addComponent<EventRecorder>();
    frames(2);
    EXPECT_GT(late.count("stay:falling"), 0);
}

TEST_F(PhysicsWorldTest, AShapeChangedWhileItsObjectIsInactiveIsBuiltWhenItIsActiveAgain) {
    GameObject& floor = scene().createObject("floor");
    EdgeCollider2D* edge;
    {
        Scene::BuildScope scope(scene());
        edge = &floor.addComponent<EdgeCollider2D>();
    }
    edge->setPoints({{-5, 0}, {5, 0}});
    ball("elsewhere", {20, 3});
    frames(2);
    floor.setActive(false);
    edge->setPoints({{-5, 1}, {5, 1}});
    frames(3);  // the other bodies are looked at after the change; the floor is not
    floor.setActive(true);
    GameObject& falling = ball("falling", {0, 3});
    frames(120);
    EXPECT_NEAR(falling.worldPosition().y, 1.5f, 0.05f);
}

// The program replaces the library's step timer with one that reads no clock (a step
// of the library's own world shows it: its profile has no times).
TEST(Box2dStepTimer, TheLibrarysStepsReadNoClock) {
    b2World world({0.0f, -9.81f});
    for (int i = 0; i < 400; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 20) * 0.7f, static_cast<float>(i / 20) * 0.7f);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
    }
    for (int i = 0; i < 10; ++i) world.Step(0.02f, 8, 3);
    EXPECT_EQ(world.GetProfile().step, 0.0f);
    EXPECT_EQ(world.GetProfile().solve, 0.0f);
    EXPECT_EQ(world.GetProfile().broadphase, 0.0f);
}

}  // namespace

namespace {

// Leaving a scene whose one body holds a great many colliders (a course of pegs) takes
// the body whole: one collider at a time, its fixtures cost time quadratic in their
// number, and this scene took tens of seconds to leave. The limit is far above the cost
// of the whole body and far below the cost of the one-by-one way.
TEST_F(PhysicsWorldTest, AScenesBodyOfManyCollidersGoesWholeWhenTheSceneGoes) {
    constexpr int kColliders = 60000;
    {
        Scene::BuildScope scope(scene());
        GameObject& course = scene().createObject("course");
        for (int i = 0; i < kColliders; ++i) {
            auto& c = course.addComponent<CircleCollider2D>();
            c.setRadius(0.1f);
            c.setOffset({static_cast<float>(i % 300) * 0.5f, static_cast<float>(i / 300) * -0.5f});
        }
    }
    frames(2);
    const auto begin = std::chrono::steady_clock::now();
    endSession();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(seconds, 2.0) << "the colliders were taken out of the body one by one";
}

}  // namespace

namespace {

// A body resting on a level belt is carried along by friction until its touching surface
// moves with the belt: a sliding body at the belt's speed, a rolling disc (inertia
// m r^2 / 2) at a third of it, as its spin takes the rest. Either of the two may be the
// library's first fixture of the contact, and either may have been made first.
struct BeltCase {
    const char* name;
    bool disc;           // else a box
    bool fixedRotation;  // slides instead of rolling
    bool riderFirst;     // the rider made before the belt
    float beltSpeed;
    float expectedSpeed;
};

class SurfaceSpeedTest : public PhysicsFixture, public ::testing::WithParamInterface<BeltCase> {
protected:
    GameObject& rider(const BeltCase& c) {
        Scene::BuildScope scope(scene());
        GameObject& o = scene().createObject("rider");
        o.transform().localPosition = {0.0f, 0.5f + 0.3f, 0.0f};
        auto& rb = o.addComponent<Rigidbody2D>();
        rb.setFixedRotation(c.fixedRotation);
        rb.setAngularDamping(0.0f);  // a damped spin would let the belt take it ever faster
        if (c.disc) {
            o.addComponent<CircleCollider2D>().setRadius(0.3f);
        } else {
            o.addComponent<BoxCollider2D>().setSize({0.6f, 0.6f});
        }
        return o;
    }
    BoxCollider2D& belt(float speed) {
        GameObject& o = box("belt", {0.0f, 0.0f}, {60.0f, 1.0f});
        auto& c = *o.getComponent<BoxCollider2D>();
        c.setSurfaceSpeed(speed);
        return c;
    }
};

TEST_P(SurfaceSpeedTest, ABodyOnABeltEndsAtTheSpeedOfItsSurface) {
    const BeltCase c = GetParam();
    GameObject* o = nullptr;
    BoxCollider2D* b = nullptr;
    if (c.riderFirst) {
        o = &rider(c);
        b = &belt(c.beltSpeed);
    } else {
        b = &belt(c.beltSpeed);
        o = &rider(c);
    }
    frames(180);  // 3 s
    EXPECT_NEAR(body(*o).velocity().x, c.expectedSpeed, 0.03f);
    EXPECT_NEAR(body(*o).velocity().y, 0.0f, 0.03f);
    // A new speed reaches the contact that is already touching.
    b->setSurfaceSpeed(-c.beltSpeed);
    frames(180);
    EXPECT_NEAR(body(*o).velocity().x, -c.expectedSpeed, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Belts, SurfaceSpeedTest,
                         ::testing::Values(BeltCase{"slidingDisc", true, true, false, 2.0f, 2.0f},
                                           BeltCase{"slidingDiscMadeFirst", true, true, true, -2.0f, -2.0f},
                                           BeltCase{"rollingDisc", true, false, false, 3.0f, 1.0f},
                                           BeltCase{"rollingDiscMadeFirst", true, false, true, 3.0f, 1.0f},
                                           BeltCase{"box", false, true, false, 1.5f, 1.5f},
                                           BeltCase{"boxMadeFirst", false, true, true, -1.5f, -1.5f},
                                           BeltCase{"stillBelt", true, true, false, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
