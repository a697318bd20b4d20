// BoostBalls, StartBounce and StopBounce with real bodies falling through them.
#include <gtest/gtest.h>

#include <string>

#include "ObstacleTestKit.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/obstacles/BoostBalls.h"
#include "game/obstacles/StartBounce.h"
#include "game/obstacles/StopBounce.h"

namespace {

using engine::Vec2;

// Counts what a pad sees, beside the pad's own component.
class PadWatch : public engine::Component {
public:
    // Counts every collider that touches the pad, tagged or not, so a test knows in which frame
    // the contact came even when the pad ignores it.
    int entered = 0;
    int left = 0;
    void onTriggerEnter(engine::Collider2D&) override { ++entered; }
    void onTriggerLeave(engine::Collider2D&) override { ++left; }
};

class PadTest : public obstacletest::ObstacleFixture {
protected:
    // Frames of exactly one physics step, so that what a pad sets is read before the
    // next step changes it.
    static constexpr float kStepFrame = 0.02f;

    // Puts the Pad component and the watch on one object, so both hear of the same trigger
    // contacts. The watch is returned because the tests read the pad's effect from the marble's
    // body.
    template <class Pad>
    PadWatch& pad(Vec2 at, Vec2 size) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject("pad");
        o.transform().localPosition = {at.x, at.y, 0.0f};
        auto& box = o.addComponent<engine::BoxCollider2D>();
        box.setSize(size);
        // A trigger reports contacts without stopping the body, which lets the marble fall
        // through.
        box.setTrigger(true);
        o.addComponent<Pad>();
        return o.addComponent<PadWatch>();
    }
    engine::Rigidbody2D& marble(Vec2 at, Vec2 velocity, const std::string& tag = "marble",
                                float gravity = 1.0f) {
        engine::Rigidbody2D& rb = makeMarble(at, 0.3f, tag);
        rb.setVelocity(velocity);
        rb.setGravityScale(gravity);
        return rb;
    }
};

TEST_F(PadTest, BoostReplacesTheVelocityOfAnEnteringMarbleWithFifteenToTheLeft) {
    PadWatch& watch = pad<game::BoostBalls>({0.0f, 0.0f}, {4.0f, 1.0f});
    // The sideways 3 units/s makes both components differ from the expected result, so adding to x
    // or leaving y alone would show.
    engine::Rigidbody2D& rb = marble({0.0f, 3.0f}, {3.0f, -20.0f});
    bool seen = false;
    // At 20 units/s the marble falls 0.4 a step and has 2.2 to go before it touches the pad, so 60
    // steps are ample.
    for (int i = 0; i < 60 && !seen; ++i) {
        frames(1, kStepFrame);
        if (watch.entered == 1) {
            seen = true;
            // Replaced, not added: exactly (-15, 0), the fall's speed gone.
            EXPECT_EQ(rb.velocity().x, -15.0f);
            EXPECT_EQ(rb.velocity().y, 0.0f);
        }
    }
    // Without this the test would pass even if the marble never reached the pad.
    EXPECT_TRUE(seen);
}

TEST_F(PadTest, BoostLeavesUntaggedBodiesAlone) {
    PadWatch& watch = pad<game::BoostBalls>({0.0f, 0.0f}, {4.0f, 1.0f});
    engine::Rigidbody2D& rb = marble({0.0f, 3.0f}, {0.0f, -20.0f}, "Untagged");
    for (int i = 0; i < 60 && watch.entered == 0; ++i) frames(1, kStepFrame);
    // The contact must have happened, or the unchanged velocity would prove nothing.
    ASSERT_EQ(watch.entered, 1);
    EXPECT_EQ(rb.velocity().x, 0.0f);
    EXPECT_LT(rb.velocity().y, -15.0f);
}

struct BounceCase {
    std::string name;
    bool startPad;  // StartBounce (1.1) or StopBounce (3)
    std::string tag;
    float gravityBefore;  // 1.5: the favourite
    float gravityAfter;
};

class BouncePadTest : public PadTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BouncePadTest, SetsTheGravityScaleOnLeavingNotOnEntering) {
    const BounceCase& c = GetParam();
    // The marble is 0.6 across and the pad 2 high, so they overlap for 2.6 units of fall, long
    // enough for several steps inside.
    PadWatch& watch = c.startPad ? pad<game::StartBounce>({0.0f, 0.0f}, {4.0f, 2.0f})
                                 : pad<game::StopBounce>({0.0f, 0.0f}, {4.0f, 2.0f});
    engine::Rigidbody2D& rb = marble({0.0f, 3.0f}, {0.0f, -4.0f}, c.tag, c.gravityBefore);
    int framesInside = 0;
    for (int i = 0; i < 200 && watch.left == 0; ++i) {
        frames(1, kStepFrame);
        // The step in which the marble leaves is left out, because the pad has changed the scale
        // by then.
        if (watch.entered == 1 && watch.left == 0) {
            ++framesInside;
            EXPECT_EQ(rb.gravityScale(), c.gravityBefore) << "changed while inside";
        }
    }
    ASSERT_EQ(watch.left, 1);
    // Makes sure the check inside the loop really ran a few times.
    EXPECT_GT(framesInside, 2);
    EXPECT_EQ(rb.gravityScale(), c.gravityAfter);
}

// The favourite's 1.5 shows that the scale is set and not multiplied: it ends at 1.1 or 3 like any
// other marble. Untagged bodies keep the scale they came with.
INSTANTIATE_TEST_SUITE_P(Pads, BouncePadTest,
                         ::testing::Values(BounceCase{"start", true, "marble", 1.0f, 1.1f},
                                           BounceCase{"stop", false, "marble", 1.0f, 3.0f},
                                           BounceCase{"startFavourite", true, "marble", 1.5f, 1.1f},
                                           BounceCase{"stopFavourite", false, "marble", 1.5f, 3.0f},
                                           BounceCase{"startUntagged", true, "Untagged", 1.5f, 1.5f},
                                           BounceCase{"stopUntagged", false, "Untagged", 1.0f, 1.0f}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PadTest, AMarbleTaggedColliderWithoutABodyIsIgnored) {
    engine::GameObject* o;
    {
        engine::Scene::BuildScope scope(scene());
        o = &scene().createObject("m");
        o->setTag("marble");
        o->addComponent<engine::CircleCollider2D>();
    }
    engine::Collider2D& collider = *o->getComponent<engine::CircleCollider2D>();
    // The pads belong to no object and their handlers are called by hand, so each has only the
    // collider it is given to work from.
    game::StartBounce start;
    game::StopBounce stop;
    game::BoostBalls boost;
    start.onTriggerLeave(collider);
    stop.onTriggerLeave(collider);
    boost.onTriggerEnter(collider);
    // The handlers must return without a body to act on, and must not add one either.
    EXPECT_EQ(o->getComponent<engine::Rigidbody2D>(), nullptr);
}

}  // namespace
