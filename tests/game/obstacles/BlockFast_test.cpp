/*
 * Runs the moving block frame by frame with its random draw replaced by fixed durations, and
 * checks where it is and when. The first test samples positions over two full cycles and then
 * measures arrivals and departures from those samples. The others cover a frame longer than the
 * move and a block under a parent. In each test the first frame only places the block at its
 * start, so motion shows from the next one.
 */
#include "game/obstacles/BlockFast.h"

#include <gtest/gtest.h>

#include <vector>

#include "ObstacleTestKit.h"
#include "engine/core/Time.h"

namespace {

using engine::Vec3;

class BlockFastTest : public obstacletest::ObstacleFixture {};

TEST_F(BlockFastTest, MovesOutRestsMovesBackRestsAndDrawsANewDurationEachCycle) {
    std::vector<float> durations{0.3f, 0.6f, 0.45f};
    std::vector<std::pair<float, float>> asked;
    auto& block = make<game::BlockFast>("block", {}, [&](game::BlockFast& b) {
        b.drawRange = [&](float lo, float hi) {
            asked.push_back({lo, hi});
            // The call is recorded first, so the first draw reads index 0. A fourth draw would
            // make at() throw.
            return durations.at(asked.size() - 1);
        };
    });
    frames(1);
    // The first move starts by placing the block exactly on its start.
    EXPECT_EQ(block.gameObject().transform().localPosition, block.startPosition);

    const float f = testsupport::kFrame;
    engine::GameObject& o = block.gameObject();
    double t0 = now();
    struct Sample {
        double t;
        Vec3 p;
    };
    std::vector<Sample> samples;
    // The cycles take 2 * (0.3 + 1) = 2.6 s and 2 * (0.6 + 1) = 3.2 s, 5.8 s together. The extra
    // 0.5 s runs into the third cycle, so three durations are enough.
    while (now() - t0 < 2 * (0.3 + 1 + 0.6 + 1) + 0.5) {
        frames(1, f);
        samples.push_back({now() - t0, o.transform().localPosition});
    }
    // Each position lies on the segment between the two ends (no overshoot).
    for (const Sample& s : samples) {
        // Share of the way covered, 0 at the start and 1 at the end. The ends must differ in both
        // x and y, or this divides by zero.
        const float fx = (s.p.x - block.startPosition.x) / (block.endPosition.x - block.startPosition.x);
        const float fy = (s.p.y - block.startPosition.y) / (block.endPosition.y - block.startPosition.y);
        EXPECT_GE(fx, -1e-5f);
        EXPECT_LE(fx, 1.0f + 1e-5f);
        EXPECT_NEAR(fx, fy, 1e-4f);
        EXPECT_EQ(s.p.z, block.startPosition.z);
    }
    // The times at which the block reaches each end exactly.
    auto firstAt = [&](Vec3 goal, double after) {
        for (const Sample& s : samples)
            if (s.t > after && s.p == goal) return s.t;
        // No match gives -1, which then fails the timing checks below.
        return -1.0;
    };
    auto firstAway = [&](Vec3 goal, double after) {
        for (const Sample& s : samples)
            if (s.t > after && !(s.p == goal)) return s.t;
        return -1.0;
    };
    // Positions are seen once per frame, so a measured time can be off by about a frame.
    const double tol = 1.5 * f;
    double out1 = firstAt(block.endPosition, 0.0);
    EXPECT_NEAR(out1, 0.3, tol);
    double leave1 = firstAway(block.endPosition, out1);
    EXPECT_NEAR(leave1 - out1, 1.0, tol);  // rests 1 s
    double back1 = firstAt(block.startPosition, leave1);
    EXPECT_NEAR(back1 - leave1, 0.3, tol);  // the same duration back
    double leave2 = firstAway(block.startPosition, back1);
    EXPECT_NEAR(leave2 - back1, 1.0, tol);
    double out2 = firstAt(block.endPosition, leave2);
    EXPECT_NEAR(out2 - leave2, 0.6, tol);  // the next cycle took the next draw
    ASSERT_GE(asked.size(), 2u);
    for (auto [lo, hi] : asked) {
        EXPECT_EQ(lo, 0.3f);
        EXPECT_EQ(hi, 0.6f);
    }
}

TEST_F(BlockFastTest, AFrameLongerThanTheMoveLandsExactlyOnTheEnd) {
    auto& block = make<game::BlockFast>("block", {}, [](game::BlockFast& b) {
        b.startPosition = {0.0f, 0.0f, 0.0f};
        b.endPosition = {0.0f, -2.0f, 0.0f};
        b.drawRange = [](float, float) { return 0.3f; };
    });
    frames(1, 0.333f);
    EXPECT_EQ(block.gameObject().transform().localPosition, block.startPosition);
    frames(1, 0.333f);  // 0.333 s > 0.3 s: the move is over after one frame
    EXPECT_EQ(block.gameObject().transform().localPosition, block.endPosition);
}

TEST_F(BlockFastTest, MovesRelativeToItsParent) {
    engine::GameObject* parent;
    {
        engine::Scene::BuildScope scope(scene());
        parent = &scene().createObject("rail");
        parent->transform().localPosition = {10.0f, 20.0f, 0.0f};
    }
    auto& block = make<game::BlockFast>(
        "block", {}, [](game::BlockFast& b) { b.drawRange = [](float, float) { return 0.3f; }; });
    block.gameObject().setParent(parent);
    // The count must end within the 1 s rest that follows the 0.3 s move, while the block stands
    // at its end.
    frames(40);
    const Vec3 w = block.gameObject().worldPosition();
    EXPECT_NEAR(w.x, 10.0f + block.endPosition.x, 1e-4f);
    EXPECT_NEAR(w.y, 20.0f + block.endPosition.y, 1e-4f);
}

}  // namespace
