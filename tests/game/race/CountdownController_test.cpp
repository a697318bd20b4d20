/*
 * Runs a race scene whose controller counts down and then opens the cage, and checks the display,
 * the sound and the game clock frame by frame. The countdown raises the time scale to 1.4, so
 * times are measured in game seconds, not in frames. A second, empty scene shows what outlasts the
 * race.
 */
#include "game/race/CountdownController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Widgets.h"
#include "game/art/Sounds.h"
#include "game/race/RaceTestKit.h"

using namespace racetest;

namespace {

class CountdownTest : public RaceFixture {
protected:
    // A race whose controller carries a countdown of `seconds`; returns the display's text
    // at every frame until the cage opens (or `maxFrames`), with the game time of each.
    void startCountdown(int seconds, float volume = 0.0f) {
        // The order of the setups gives the scenes their index: Race is 0, Lobby is 1, which
        // loadScene(1) relies on.
        start({testsupport::setup("Race",
                                  [this, seconds, volume](engine::Scene& s) {
                                      cage = &s.createObject("circleCage");
                                      booster = &s.createObject("booster");
                                      engine::GameObject& shown = s.createObject("countdownDisplay");
                                      // Starts hidden, so a number seen later was shown by the
                                      // countdown itself.
                                      shown.setActive(false);
                                      display = &shown.addComponent<engine::TextLabel>();
                                      engine::GameObject& controller = s.createObject("controller");
                                      spawner = &controller.addComponent<game::BallSpawner>();
                                      spawner->circleCage = cage;
                                      countdown = &controller.addComponent<game::CountdownController>();
                                      countdown->countdownTime = seconds;
                                      countdown->countdownDisplay = display;
                                      countdown->booster = booster;
                                      sound = &controller.addComponent<engine::AudioSource>();
                                      sound->clip = game::art::countdownSound();
                                      countdown->sound = sound;
                                      countdown->soundVolume = volume;
                                  }),
               testsupport::setup("Lobby", nullptr)});
    }

    engine::GameObject* booster = nullptr;
    engine::TextLabel* display = nullptr;
    game::CountdownController* countdown = nullptr;
    engine::AudioSource* sound = nullptr;
};

TEST_F(CountdownTest, ShowsThreeTwoOneOneGameSecondEachThenOpensTheCage) {
    startCountdown(3, 0.6f);
    frames(1);
    EXPECT_FLOAT_EQ(engine::time::timeScale(), 1.4f);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FLOAT_EQ(sound->pitch(), 1.4f);
    EXPECT_FLOAT_EQ(sound->volume(), 0.6f);
    std::vector<std::pair<std::string, double>> changes;
    // Taken after the first frame, which is why 1/60 s is subtracted from the three seconds
    // expected below.
    double started = engine::time::now();
    std::string last;
    // The booster and the cage are destroyed during the loop. These references then read as null,
    // where the raw pointers could not be tested.
    const engine::ObjectRef boosterRef = booster, cageRef = cage;
    // 400 frames of 1.4/60 s are about 9.3 game seconds, three times what the countdown needs, so
    // a cage that stays shut still ends the loop.
    for (int i = 0; i < 400 && !spawner->hasCageBeenDestroyed; ++i) {
        // Only a change of the visible text is recorded, so each number enters the list once, with
        // the time it appeared.
        if (display->gameObject().activeSelf() && display->text != last) {
            last = display->text;
            changes.push_back({last, engine::time::now() - started});
        }
        frames(1);
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].first, "3");
    EXPECT_EQ(changes[1].first, "2");
    EXPECT_EQ(changes[2].first, "1");
    // Each shows for 1 s of game time: frames of 1/60 s at scale 1.4 land within a frame.
    const double frame = 1.4 / 60;
    EXPECT_NEAR(changes[1].second - changes[0].second, 1.0, frame);
    EXPECT_NEAR(changes[2].second - changes[1].second, 1.0, frame);
    EXPECT_NEAR(engine::time::now() - started, 3.0 - (1.0 / 60), 2 * frame);
    EXPECT_FALSE(display->gameObject().activeSelf());
    // Removed in the frame the cage opened, so gone by now.
    EXPECT_EQ(boosterRef.get(), nullptr);
    EXPECT_EQ(cageRef.get(), nullptr);
    EXPECT_TRUE(engine::physics::layersCollide(3, 3));
}

TEST_F(CountdownTest, ZeroOpensAtOnceWithoutANumberButWithTheSound) {
    startCountdown(0);
    frames(1);
    // The flag is tested first, so the cage pointer is followed only while the flag is unset.
    EXPECT_TRUE(spawner->hasCageBeenDestroyed || !cage->activeSelf() || cage->isPendingDestroy());
    EXPECT_EQ(display->text, "");
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FLOAT_EQ(sound->volume(), 0.0f);  // no volume handed in
}

TEST_F(CountdownTest, TheTimeScaleStaysInTheLobbyAfterTheRace) {
    startCountdown(1);
    // About 2.8 game seconds, well past the countdown of one.
    frames(120);
    runtime->loadScene(1);
    frames(2);
    EXPECT_EQ(scene().name(), "Lobby");
    EXPECT_FLOAT_EQ(engine::time::timeScale(), 1.4f);
    // The clock is measured as well as the scale: one frame has to advance it by 1.4/60 s.
    double before = engine::time::now();
    frames(1);
    EXPECT_NEAR(engine::time::now() - before, 1.4 / 60, 1e-6);
}

}  // namespace
