/*
 * Runs a small race scene with one camera and two marbles, reports both as finished, and checks
 * what happens to the camera over the following frames. Set-up builds the scene and keeps pointers
 * into it; the test then alternates between running frames and reading the camera. The view closes
 * in on the marble reported first, and later its size and offset must be back at their starting
 * values.
 */
#include "game/race/WinnerMoment.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "support/RuntimeFixture.h"

namespace {

class WinnerMomentTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        start({testsupport::setup("Race", [this](engine::Scene& s) {
            engine::GameObject& eye = s.createObject("MainCamera");
            eye.transform().localPosition = {0.0f, -10.0f, -10.0f};
            camera = &eye.addComponent<engine::Camera>();
            camera->orthographicHalfHeight = 8.0f;
            moment = &s.createObject("winnerMoment").addComponent<game::WinnerMoment>();
            moment->camera = camera;
            winner = &s.createObject("Ruby");
            winner->transform().localPosition = {2.0f, -12.0f, 0.0f};
            second = &s.createObject("Jade");
        })});
        frames(1);
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::Preferences::reset();
    }
    engine::Camera* camera = nullptr;
    game::WinnerMoment* moment = nullptr;
    engine::GameObject* winner = nullptr;
    engine::GameObject* second = nullptr;
};

TEST_F(WinnerMomentTest, ClosesInOnTheWinnerAndGivesTheCameraBackExactly) {
    moment->MarbleFinished(*winner);
    moment->MarbleFinished(*second);  // changes nothing
    EXPECT_EQ(moment->confettiLeft(), static_cast<std::size_t>(moment->confettiCount));
    // Frames are counted at 60 a second, with 0.2 seconds (12 frames) to spare so that the zoom
    // has reached its end.
    frames(static_cast<int>((moment->zoomInSeconds + 0.2f) * 60.0f));
    EXPECT_FLOAT_EQ(moment->zoomNow(), moment->zoom);
    EXPECT_FLOAT_EQ(camera->orthographicHalfHeight, 8.0f * moment->zoom);
    // The view is on the winner, the camera's object where it was.
    EXPECT_NEAR(camera->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(camera->position().y, -12.0f, 1e-4f);
    EXPECT_EQ(camera->gameObject().worldPosition().y, -10.0f);

    // Six more seconds, 360 frames, outlast the rest of the moment. Size and offset are then
    // compared exactly, so any drift left by the zoom would fail.
    frames(6 * 60);
    EXPECT_FALSE(moment->playing());
    EXPECT_EQ(camera->orthographicHalfHeight, 8.0f);
    EXPECT_EQ(camera->viewOffset, (engine::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(moment->confettiLeft(), 0u);
}

}  // namespace
