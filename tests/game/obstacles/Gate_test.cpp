// Gate: it shuts for its closed time after each marble that goes through it downwards, so
// that a column of marbles goes through one after another.
#include "game/obstacles/Gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ObstacleTestKit.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using engine::Vec2;

class GateTest : public obstacletest::ObstacleFixture {
protected:
    // A chute one marble wide with the gate's bar across it at y = 0.
    game::Gate& gate(float closedTime) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& walls = scene().createObject("chute");
        walls.addComponent<engine::EdgeCollider2D>().setPoints({{-0.45f, 6.0f}, {-0.45f, -6.0f}});
        walls.addComponent<engine::EdgeCollider2D>().setPoints({{0.45f, 6.0f}, {0.45f, -6.0f}});
        engine::GameObject& o = scene().createObject("gate");
        o.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::kinematicBody);
        auto& bar = o.addComponent<engine::BoxCollider2D>();
        bar.setSize({0.9f, 0.1f});
        bar.setTrigger(true);
        auto& g = o.addComponent<game::Gate>();
        g.closedTime = closedTime;
        g.onShut = [this](bool shut) { changes.push_back(shut); };
        return g;
    }
    engine::Rigidbody2D& marble(float y, const std::string& tag = "marble") {
        return makeMarble({0.0f, y}, 0.25f, tag);
    }
    // The game time at which each body was first wholly below the bar.
    std::vector<double> passes(const std::vector<engine::Rigidbody2D*>& bodies, int frameCount) {
        std::vector<double> at(bodies.size(), -1.0);
        for (int f = 0; f < frameCount; ++f) {
            frames(1);
            for (std::size_t i = 0; i < bodies.size(); ++i)
                if (at[i] < 0.0 && bodies[i]->position().y < -0.35f) at[i] = now();
        }
        return at;
    }
    std::vector<bool> changes;
};

TEST_F(GateTest, AColumnOfMarblesGoesThroughOneAtATimeAtLeastTheClosedTimeApart) {
    game::Gate& g = gate(0.8f);
    std::vector<engine::Rigidbody2D*> column{&marble(0.6f), &marble(1.2f), &marble(1.8f)};
    bool shutAfterFirst = false;
    const std::vector<double> at = passes(column, 240);
    for (double t : at) ASSERT_GE(t, 0.0);  // all through within 4 s
    // Each waits on the shut bar until the closed time after the one before has run out.
    EXPECT_GE(at[1] - at[0], 0.7);
    EXPECT_GE(at[2] - at[1], 0.7);
    for (bool c : changes) shutAfterFirst = shutAfterFirst || c;
    EXPECT_TRUE(shutAfterFirst);
    EXPECT_FALSE(g.Shut());             // open again once the last is through and the time is out
    EXPECT_EQ(changes.front(), false);  // it starts open
}

TEST_F(GateTest, OnlyAMarbleGoingThroughDownwardsShutsIt) {
    game::Gate& g = gate(0.8f);
    // A body that is not a race marble falls through.
    engine::Rigidbody2D& other = marble(0.6f, "Untagged");
    frames(60);
    EXPECT_LT(other.position().y, -0.35f);
    EXPECT_FALSE(g.Shut());
    // A marble thrown up through the bar leaves it above.
    engine::Rigidbody2D& up = marble(-0.6f);
    up.setGravityScale(0.0f);
    up.setVelocity({0.0f, 3.0f});
    frames(60);
    EXPECT_GT(up.position().y, 0.35f);
    EXPECT_FALSE(g.Shut());
    EXPECT_EQ(changes, std::vector<bool>{false});
}

}  // namespace
