// MoveLeftRightStop, MoveSideToSide, RotateObject and turnScript.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ObstacleTestKit.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/obstacles/MoveLeftRightStop.h"
#include "game/obstacles/MoveSideToSide.h"
#include "game/obstacles/RotateObject.h"
#include "game/obstacles/turnScript.h"

namespace {

// Serves the plain tests directly and is the base of the parameterised suites, which add only
// WithParamInterface because the gtest test class already comes in through ObstacleFixture.
class MovingObstacleTest : public obstacletest::ObstacleFixture {};

// ---- MoveLeftRightStop ----

struct HaltCase {
    float oddsDraw;  // the value drawn from [0, 1] after the wait
    bool halts;
};

class MoveLeftRightStopTest : public MovingObstacleTest, public ::testing::WithParamInterface<HaltCase> {};

// Records the place and the direction for 40 frames first and then searches the record, so one run
// yields the first turn, the second turn and the rest between them.
TEST_P(MoveLeftRightStopTest, TurnsPastTheLimitsWithoutClampingAndHaltsOnlyAboveHalf) {
    const HaltCase c = GetParam();
    auto& slider =
        make<game::MoveLeftRightStop>("slider", {0.0f, 3.0f, 1.0f}, [&](game::MoveLeftRightStop& m) {
            // The slider asks for two numbers through the same function, and they are told apart
            // by the lower bound: 0.5 means the wait, answered with 0.5 s, and anything else is
            // the odds. The case is captured by value because the component outlives this test
            // body.
            m.drawRange = [c](float lo, float) { return lo == 0.5f ? 0.5f : c.oddsDraw; };
        });
    engine::GameObject& o = slider.gameObject();
    // 0.07 s frames move 0.7 units: the slider passes 5 at 5.6 and -5 at -5.6.
    const float frame = 0.07f;
    std::vector<float> xs;
    std::vector<bool> right;
    // Eight frames out to 5.6, sixteen back to -5.6 and about seven at rest make 31, so 40 frames
    // reach the second turn whether or not the slider halts.
    for (int i = 0; i < 40; ++i) {
        frames(1, frame);
        xs.push_back(o.worldPosition().x);
        right.push_back(slider.movingRight);
        // Only x may change; y and z stay where make() put the slider.
        EXPECT_EQ(o.worldPosition().y, 3.0f);
        EXPECT_EQ(o.worldPosition().z, 1.0f);
    }
    EXPECT_EQ(slider.originalPosition, 0.0f);
    // The first turn: the first frame at x >= 5, not clamped to 5.
    std::size_t turn = 0;
    while (turn < xs.size() && right[turn]) ++turn;
    // Stops the test here if no turn was found, because turn is used as an index next.
    ASSERT_LT(turn, xs.size());
    // Seven frames of 0.7 reach 4.9, still short of 5, and the eighth reaches 5.6.
    EXPECT_NEAR(xs[turn], 5.6f, 1e-4f);
    EXPECT_LT(xs[turn - 1], 5.0f);
    // The second turn at x <= -5.
    std::size_t back = turn;
    while (back < xs.size() && !right[back]) ++back;
    ASSERT_LT(back, xs.size());
    EXPECT_LE(xs[back], -5.0f);
    EXPECT_GT(xs[back - 1], -5.0f);
    // A halt: frames in which the slider stands still, 0.5 s after the turn, for 0.5 s.
    int still = 0;
    // Begins one past the turn so that both compared frames belong to the way back.
    for (std::size_t i = turn + 1; i < back; ++i)
        if (xs[i] == xs[i - 1]) ++still;
    if (c.halts) {
        // 0.5 / 0.07 is about 7.1, and the bounds leave one frame either way for where the halt
        // falls between frames.
        EXPECT_GE(still, 6);  // 0.5 s of 0.07 s frames
        EXPECT_LE(still, 8);
    } else {
        EXPECT_EQ(still, 0);
    }
}

// The limit is strict: a draw of exactly 0.5 keeps the slider moving, while a float just above it
// makes it halt.
INSTANTIATE_TEST_SUITE_P(Odds, MoveLeftRightStopTest,
                         ::testing::Values(HaltCase{0.5f, false}, HaltCase{0.25f, false},
                                           HaltCase{0.5000001f, true}, HaltCase{1.0f, true}));

TEST_F(MovingObstacleTest, MoveLeftRightStopDrawsTheWaitFromHalfToTwoSeconds) {
    std::vector<std::pair<float, float>> asked;
    make<game::MoveLeftRightStop>("slider", {}, [&](game::MoveLeftRightStop& m) {
        m.drawRange = [&](float lo, float hi) {
            asked.push_back({lo, hi});
            // The low end gives the shortest wait, 0.5 s, and then odds of 0, which never halt the
            // slider.
            return lo;
        };
    });
    // Two seconds cover the half second to the first limit at 10 units/s and the half second of
    // waiting, after which the odds are drawn.
    frames(120);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair{0.5f, 2.0f}));
    EXPECT_EQ(asked[1], (std::pair{0.0f, 1.0f}));
}

// ---- MoveSideToSide ----

TEST_F(MovingObstacleTest, MoveSideToSideRunsToTheRightEndThenEndToEnd) {
    std::vector<std::pair<float, float>> asked;
    auto& glider = make<game::MoveSideToSide>("glider", {0.0f, -4.0f, 0.0f}, [&](game::MoveSideToSide& m) {
        m.drawRange = [&](float lo, float hi) {
            asked.push_back({lo, hi});
            // A fixed rest of 1.5 s makes the arrival times below exact sums.
            return 1.5f;
        };
    });
    engine::GameObject& o = glider.gameObject();
    std::vector<std::pair<double, float>> arrivals;  // game time, x
    float lastX = 0.0f;
    // Arrivals are due at about 1, 4.5 and 8 s, so ten seconds hold the three that are checked.
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        const float x = o.worldPosition().x;
        EXPECT_EQ(o.worldPosition().y, -4.0f);
        // Exact comparison works because the glider is set onto its end on arrival. The check
        // against lastX counts a rest at one end as a single arrival.
        if ((x == 2.0f || x == -2.0f) && x != lastX) arrivals.push_back({now(), x});
        lastX = x;
    }
    ASSERT_GE(arrivals.size(), 3u);
    const double f = testsupport::kFrame;
    EXPECT_EQ(arrivals[0].second, 2.0f);
    EXPECT_NEAR(arrivals[0].first, 1.0, 2 * f);  // 2 units at 2 units/s
    EXPECT_EQ(arrivals[1].second, -2.0f);
    EXPECT_NEAR(arrivals[1].first - arrivals[0].first, 1.5 + 2.0, 2 * f);  // rest, then 4 units
    EXPECT_EQ(arrivals[2].second, 2.0f);
    EXPECT_NEAR(arrivals[2].first - arrivals[1].first, 1.5 + 2.0, 2 * f);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], (std::pair{1.0f, 3.0f}));
}

TEST_F(MovingObstacleTest, MoveSideToSideCountsAsArrivedWithinAHundredth) {
    auto& glider = make<game::MoveSideToSide>("glider", {}, [](game::MoveSideToSide& m) {
        m.distance = 1.005f;
        m.speed = 10.0f;
        m.drawRange = [](float, float) { return 3.0f; };
    });
    engine::GameObject& o = glider.gameObject();
    frames(1, 0.1f);  // one step of 1 unit: 0.005 short of the end
    EXPECT_NEAR(o.worldPosition().x, 1.0f, 1e-6f);
    // At this speed a frame covers 0.00001 units, so reaching exactly 1.005 can only come from
    // being set onto the end.
    glider.speed = 0.0001f;  // far too slow to cover the rest by moving
    frames(1, 0.1f);
    EXPECT_EQ(o.worldPosition().x, 1.005f);
    EXPECT_FALSE(glider.isMovingRight);
}

// ---- RotateObject ----

TEST_F(MovingObstacleTest, RotateObjectTurnsAboutThreeHundredDegreesAndVanishesAtThreeSeconds) {
    auto& spinner = make<game::RotateObject>("spinner");
    engine::GameObject* o = &spinner.gameObject();
    float lastRotation = 0.0f;
    // Stays negative if the spinner is still there after four seconds, which then fails the check
    // on 3.0.
    double vanished = -1.0;
    for (int i = 0; i < 60 * 4 && vanished < 0.0; ++i) {
        frames(1);
        // The pointer o is read only in a frame where the scene still finds the spinner, since the
        // object may be gone afterwards.
        if (!scene().findActive("spinner")) {
            vanished = now();
        } else {
            lastRotation = o->transform().rotation;
        }
    }
    EXPECT_NEAR(vanished, 3.0, 2.0 / 60);
    // 300 degrees in 3 s is about 1.7 a frame, so the tolerance forgives one frame more or less.
    EXPECT_NEAR(lastRotation, 300.0f, 3.0f);
    EXPECT_GT(lastRotation, 0.0f);  // anticlockwise
}

// ---- turnScript ----

struct TurnCase {
    bool clockwise;
    // Positive rotation is anticlockwise, so a clockwise fan is expected at a negative angle.
    float sign;
};

class TurnScriptTest : public MovingObstacleTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnScriptTest, TurnsAtThreeHundredFiftyDegreesPerSecondInItsDirection) {
    auto& fan = make<game::turnScript>(
        "fan", {}, [&](game::turnScript& t) { t.rotateClockwise = GetParam().clockwise; });
    frames(1);  // the first frame tick turns by that frame's time too
    frames(60);
    // 61 frames at 350 / 60 degrees each come to about 355.8, just under a full turn.
    EXPECT_NEAR(fan.gameObject().transform().rotation, GetParam().sign * 350.0f * 61 / 60, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Direction, TurnScriptTest,
                         ::testing::Values(TurnCase{true, -1.0f}, TurnCase{false, 1.0f}));

TEST_F(MovingObstacleTest, TurnScriptLogsA3DContactWithAMarbleOnly) {
    auto& fan = make<game::turnScript>("fan");
    engine::GameObject& marble = scene().createObject("m");
    marble.setTag("marble");
    engine::GameObject& wall = scene().createObject("w");
    engine::log::LogCapture log;
    // The handler is called directly, so neither object needs a body or a collider, and the wall
    // shows that the tag decides.
    fan.OnCollisionEnter(wall);
    EXPECT_EQ(log.count("Fan hit by a marble!"), 0u);
    fan.OnCollisionEnter(marble);
    EXPECT_EQ(log.count("Fan hit by a marble!"), 1u);
}

}  // namespace
