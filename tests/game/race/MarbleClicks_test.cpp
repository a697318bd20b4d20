/*
 * Checks when a marble's impact is heard, how loudly and how many clicks overlap, and that sparks
 * follow the same split between hard and gentle landings. The fixture starts a drawn scene holding
 * one MarbleClicks. Some tests call Click directly, others let physics bodies collide and reach it
 * through the MarbleImpact each dropped marble carries. Results are read back after stepping
 * frames, by counting the voices or sparks still active.
 */
#include "game/race/MarbleClicks.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/race/MarbleImpact.h"
#include "game/race/MarbleSparks.h"
#include "support/RuntimeFixture.h"

namespace {

class MarbleClicksTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The layer switches are shared by the whole process, so they are reset before the scene
        // starts and again after the runtime is torn down; otherwise one test's switches would
        // carry into the next.
        engine::physics::resetLayerCollisions();
        drawsFrames = true;  // only a race that is drawn is heard
        start({testsupport::setup("Race", [this](engine::Scene& s) {
            clicks = &s.createObject("marbleClicks").addComponent<game::MarbleClicks>();
            clicks->sfxVolume = 0.8f;
        })});
        frames(1);
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::physics::resetLayerCollisions();
    }
    int playing() const {
        int n = 0;
        for (auto* v : clicks->voices()) n += v->isPlaying() ? 1 : 0;
        return n;
    }
    // A marble dropped from `height` onto a floor.
    engine::GameObject& dropMarble(float height, float x = 0.0f) {
        // The scope stays open until the return, so the marble has its tag, place, body, collider
        // and link to `clicks` before it closes.
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& m = scene().createObject("m");
        m.setTag("marble");
        m.transform().localPosition = {x, height, 0.0f};
        m.addComponent<engine::Rigidbody2D>();
        m.addComponent<engine::CircleCollider2D>().setRadius(0.3f);
        m.addComponent<game::MarbleImpact>().clicks = clicks;
        return m;
    }
    void floor() {
        engine::Scene::BuildScope scope(scene());
        scene().createObject("floor").addComponent<engine::EdgeCollider2D>().setPoints({{-20, 0}, {20, 0}});
    }
    // Points into the running scene. A test that calls start again must set it anew, as the setup
    // lambdas do.
    game::MarbleClicks* clicks = nullptr;
};

struct Loudness {
    float speed;
    bool heard;
    float volume;  // at SfxVolume 0.8
};

// Each row gets its own SetUp, so no earlier click holds a voice and voice 0 is the one that
// plays.
class ClickLoudnessTest : public MarbleClicksTest, public ::testing::WithParamInterface<Loudness> {};

TEST_P(ClickLoudnessTest, FollowsTheImpactSpeedAndTheEffectsVolume) {
    EXPECT_EQ(clicks->Click(GetParam().speed), GetParam().heard);
    EXPECT_EQ(playing(), GetParam().heard ? 1 : 0);
    if (GetParam().heard) {
        EXPECT_NEAR(clicks->voices()[0]->volume(), GetParam().volume, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, ClickLoudnessTest,
                         ::testing::Values(Loudness{0.5f, false, 0}, Loudness{1.99f, false, 0},
                                           Loudness{2.0f, true, 0.8f * 0.15f},
                                           Loudness{7.0f, true, 0.8f * 0.5f}, Loudness{12.0f, true, 0.8f},
                                           Loudness{40.0f, true, 0.8f}));

TEST_F(MarbleClicksTest, NoMoreThanThreeAtOnceAndAVoiceIsFreeAgainOnceItsClickEnds) {
    // No frame runs between these calls, so all three clicks overlap and the fourth finds no room.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(clicks->Click(10.0f));
    EXPECT_FALSE(clicks->Click(10.0f));
    EXPECT_EQ(playing(), 3);
    frames(12);  // 0.2 s: longer than a click
    EXPECT_EQ(playing(), 0);
    EXPECT_TRUE(clicks->Click(10.0f));
}

TEST_F(MarbleClicksTest, ARaceThatIsNotDrawnHasNoVoicesAndNeverClicks) {
    drawsFrames = false;
    start({testsupport::setup("Race", [this](engine::Scene& s) {
        clicks = &s.createObject("marbleClicks").addComponent<game::MarbleClicks>();
    })});
    frames(1);
    EXPECT_TRUE(clicks->voices().empty());
    // A speed of 20 is far above the threshold, so the refusal can only come from the race not
    // being drawn.
    EXPECT_FALSE(clicks->Click(20.0f));
}

TEST_F(MarbleClicksTest, SilentAtAnEffectsVolumeOfZero) {
    start({testsupport::setup("Race", [this](engine::Scene& s) {
        clicks = &s.createObject("marbleClicks").addComponent<game::MarbleClicks>();
        clicks->sfxVolume = 0.0f;
    })});
    frames(1);
    EXPECT_FALSE(clicks->Click(20.0f));
}

TEST_F(MarbleClicksTest, AHardLandingClicksAndAGentleOneDoesNot) {
    floor();
    // The circle's radius is 0.3, so it falls just 0.02 and lands at about sqrt(2 * 9.81 * 0.02) =
    // 0.63 units per second.
    dropMarble(0.32f);  // lands at well under the threshold
    frames(30);
    EXPECT_EQ(playing(), 0);
    dropMarble(4.0f, 5.0f);  // about 8.5 units per second at the floor
    int heard = 0;
    // The fall of 3.7 takes about 0.87 s, or 52 frames. A click is shorter than 12 frames, so the
    // peak is sampled at every frame.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        heard = std::max(heard, playing());
    }
    EXPECT_EQ(heard, 1);
}

TEST_F(MarbleClicksTest, TwoMarblesMeetingClickOnce) {
    engine::GameObject& a = dropMarble(0.0f, -1.0f);
    engine::GameObject& b = dropMarble(0.0f, 1.0f);
    // Without gravity both stay at height 0 and touch only each other. Their surfaces start 1.4
    // apart and close at 12 units per second, so they meet after about 7 frames.
    for (auto* m : {&a, &b}) m->getComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    frames(1);
    a.getComponent<engine::Rigidbody2D>()->setVelocity({6.0f, 0.0f});
    b.getComponent<engine::Rigidbody2D>()->setVelocity({-6.0f, 0.0f});
    int heard = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        heard = std::max(heard, playing());
    }
    // Both marbles carry a MarbleImpact wired to the same `clicks`, yet their one contact may take
    // only one voice.
    EXPECT_EQ(heard, 1);
}

TEST_F(MarbleClicksTest, AHardLandingSparksWhereItClicksAndAGentleOneDoesNot) {
    game::MarbleSparks* sparks = nullptr;
    {
        engine::Scene::BuildScope scope(scene());
        sparks = &scene().createObject("marbleSparks").addComponent<game::MarbleSparks>();
    }
    floor();
    dropMarble(0.32f).getComponent<game::MarbleImpact>()->sparks = sparks;
    int most = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        most = std::max(most, sparks->flying());
    }
    EXPECT_EQ(most, 0);
    dropMarble(4.0f, 5.0f).getComponent<game::MarbleImpact>()->sparks = sparks;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        most = std::max(most, sparks->flying());
    }
    // `most` was still 0 after the gentle landing, so this peak belongs to the second marble alone
    // and equals a single burst.
    EXPECT_EQ(most, sparks->perHit);
    // The cast drops a fraction of a frame; the two extra frames make up for it.
    frames(static_cast<int>(sparks->lifeSeconds * 60.0f) + 2);
    EXPECT_EQ(sparks->flying(), 0);
}

}  // namespace
