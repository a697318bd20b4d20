// Trapdoor: its clock (how open it is when), its random phase, and a marble falling
// through it once it opens.
#include "game/obstacles/Trapdoor.h"

#include <gtest/gtest.h>

#include <string>

#include "ObstacleTestKit.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using game::Trapdoor;

struct ClockCase {
    float t, period, openTime, phase;
    float expected;  // 0 shut, 1 hanging open
};

class TrapdoorClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(TrapdoorClockTest, ShutThenOpenForOpenTimeAtTheEndOfEachPeriod) {
    const ClockCase c = GetParam();
    EXPECT_NEAR(Trapdoor::Openness(c.t, c.period, c.openTime, c.phase), c.expected, 1e-4f)
        << "t " << c.t << " period " << c.period << " open " << c.openTime << " phase " << c.phase;
}

// Period 4 and 1 s open: shut over [0, 3), swinging down over [3, 3.25), open until 3.75,
// swinging up to shut at 4; the swings last 0.25 s, or half the open time when it is short.
INSTANTIATE_TEST_SUITE_P(
    Clock, TrapdoorClockTest,
    ::testing::Values(ClockCase{0.0f, 4.0f, 1.0f, 0.0f, 0.0f}, ClockCase{2.99f, 4.0f, 1.0f, 0.0f, 0.0f},
                      ClockCase{3.0f, 4.0f, 1.0f, 0.0f, 0.0f}, ClockCase{3.125f, 4.0f, 1.0f, 0.0f, 0.5f},
                      ClockCase{3.25f, 4.0f, 1.0f, 0.0f, 1.0f}, ClockCase{3.5f, 4.0f, 1.0f, 0.0f, 1.0f},
                      ClockCase{3.875f, 4.0f, 1.0f, 0.0f, 0.5f}, ClockCase{4.0f, 4.0f, 1.0f, 0.0f, 0.0f},
                      // Every period alike.
                      ClockCase{43.5f, 4.0f, 1.0f, 0.0f, 1.0f}, ClockCase{41.0f, 4.0f, 1.0f, 0.0f, 0.0f},
                      // A phase moves the clock on: 3.5 s into the period at the start.
                      ClockCase{0.0f, 4.0f, 1.0f, 3.5f, 1.0f}, ClockCase{0.5f, 4.0f, 1.0f, 3.5f, 0.0f},
                      ClockCase{3.75f, 4.0f, 1.0f, 3.5f, 1.0f}, ClockCase{2.5f, 4.0f, 1.0f, 7.5f, 0.0f},
                      // A short opening: swings of 0.1 s each.
                      ClockCase{1.85f, 2.0f, 0.2f, 0.0f, 0.5f}, ClockCase{1.9f, 2.0f, 0.2f, 0.0f, 1.0f},
                      ClockCase{1.95f, 2.0f, 0.2f, 0.0f, 0.5f}));

class TrapdoorTest : public obstacletest::ObstacleFixture {
protected:
    // A door 2 long hinged on the left at the origin, with its body, and a marble resting
    // on its middle.
    Trapdoor& door(float phase, bool random, float drawn = 0.0f) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& hinge = scene().createObject("hinge");
        auto& t = hinge.addComponent<Trapdoor>();
        t.period = 4.0f;
        t.openTime = 1.0f;
        t.phase = phase;
        t.randomPhase = random;
        t.drawRange = [this, drawn](float lo, float hi) {
            drawnRange = {lo, hi};
            return drawn;
        };
        engine::GameObject& d = scene().createObject("door", &hinge);
        d.transform().localPosition = {1.0f, 0.0f, 0.0f};
        d.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::kinematicBody);
        d.addComponent<engine::BoxCollider2D>().setSize({2.0f, 0.2f});
        return t;
    }
    engine::Rigidbody2D& marble() { return makeMarble({1.0f, 0.45f}); }
    engine::Vec2 drawnRange{-1.0f, -1.0f};
};

TEST_F(TrapdoorTest, TheHingeTurnsByTheClockAndAMarbleOnTheDoorFallsWhenItOpens) {
    Trapdoor& t = door(0.0f, false);
    engine::Rigidbody2D& m = marble();
    engine::GameObject& hinge = t.gameObject();
    frames(150);  // 2.5 s: shut
    EXPECT_EQ(hinge.transform().rotation, 0.0f);
    EXPECT_GT(m.position().y, 0.3f);  // still on the door
    frames(30);                       // 3 s
    frames(30);                       // 3.5 s: hanging down, turned clockwise about the left end
    EXPECT_NEAR(hinge.transform().rotation, -90.0f, 1e-3f);
    frames(15);                        // 3.75 s
    EXPECT_LT(m.position().y, -1.0f);  // fallen through
    frames(27);                        // 4.2 s: shut again
    EXPECT_EQ(hinge.transform().rotation, 0.0f);
    EXPECT_EQ(drawnRange.x, -1.0f);  // a set phase draws nothing
}

TEST_F(TrapdoorTest, ARandomPhaseIsDrawnOverThePeriodAndHingedRightItOpensAnticlockwise) {
    Trapdoor& t = door(0.0f, true, 3.5f);
    t.hingeRight = true;
    frames(1);
    EXPECT_EQ(drawnRange.x, 0.0f);
    EXPECT_EQ(drawnRange.y, 4.0f);
    EXPECT_EQ(t.phase, 3.5f);
    EXPECT_NEAR(t.gameObject().transform().rotation, 90.0f, 1e-3f);  // open from the start
}

}  // namespace
