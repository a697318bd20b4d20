// A race depends on its set-up alone: the same set-up gives the same race whatever the
// store holds and whatever was drawn from the app's random stream before it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/HeadlessSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "game/history/PhotoFinish.h"
#include "game/scenes/BuildList.h"
#include "game/scenes/SimulateCommand.h"
#include "game/store/PreferenceKeys.h"
#include "game/store/SaveSystem.h"

namespace game {
namespace {

MarbleRef marble(std::string name, std::string colour) {
    auto m = std::make_shared<Marble>();
    m->name = std::move(name);
    m->color = std::move(colour);
    return m;
}

class SimulateRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderrEnabled(false);
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    }
    void TearDown() override {
        engine::Preferences::reset();
        engine::log::setStderrEnabled(true);
    }

    static RaceSetup setupOf(std::uint64_t seed) {
        RaceSetup setup;
        setup.roster = std::make_shared<MarbleList>(
            MarbleList{marble("Ruby", "#FF0000"), marble("Jade", "#00FF00"), marble("Onyx", "#202020")});
        setup.favourite = "Jade";
        setup.seed = seed;
        return setup;
    }

    // The race of seed 3 in a session of its own with no store and no ads, drawn or not,
    // two frames in; null when the race scene did not start.
    static std::unique_ptr<engine::HeadlessSession> raceOfSeedThree(bool drawn) {
        engine::HeadlessSession::Options options;
        options.store = engine::HeadlessSession::Store::none;
        options.ads = false;
        auto session = std::make_unique<engine::HeadlessSession>(options, MakeBuildList());
        session->runtime().setDrawsFrames(drawn);
        if (!session->start(session->runtime().buildIndexOf(kRaceSceneName), setupOf(3))) return nullptr;
        session->runFrames(2);
        return session;
    }
};

bool sameRace(const SimulatedRace& a, const SimulatedRace& b) {
    return a.seed == b.seed && a.roster == b.roster && a.winner == b.winner && a.winnerTime == b.winnerTime &&
           a.leadChanges == b.leadChanges && a.finishTimes == b.finishTimes && a.places == b.places;
}

TEST_F(SimulateRaceTest, TheSameSetUpGivesTheSameRaceWhateverTheStoreAndTheAppStreamHold) {
    const SimulatedRace first = SimulateOneRace(setupOf(5));
    ASSERT_TRUE(first.winner);
    EXPECT_EQ(first.roster, (std::vector<std::string>{"Ruby", "Jade", "Onyx"}));

    // Another stored roster and favourite, and the app's stream moved on and reseeded.
    SaveSystem::SaveMarbles({marble("Other", "#FFFFFF"), marble("Else", "#000000")});
    SaveSystem::SaveRacingMarbles({marble("Other", "#FFFFFF"), marble("Else", "#000000")});
    SaveSystem::SaveLikedMarble("Ruby");
    engine::random::seed(999);
    for (int i = 0; i < 17; ++i) engine::random::range(0, 100);
    const SimulatedRace again = SimulateOneRace(setupOf(5));
    EXPECT_TRUE(sameRace(first, again));

    // The seed is the set-up's: some other seed gives another race.
    bool someOther = false;
    for (std::uint64_t seed = 6; seed < 9 && !someOther; ++seed)
        someOther = !sameRace(first, SimulateOneRace(setupOf(seed)));
    EXPECT_TRUE(someOther);
}

TEST_F(SimulateRaceTest, OnlyARaceWhoseFramesAreDrawnMakesSound) {
    // A race nobody watches (simulate) has no music, countdown or click voices, so none
    // is synthesised for it; a drawn one has them all.
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        const auto session = raceOfSeedThree(drawn);
        ASSERT_TRUE(session);
        engine::Scene& scene = session->runtime().activeScene();
        EXPECT_EQ(scene.findActive("RaceMusic") != nullptr, drawn);
        EXPECT_EQ(scene.findActive("clickVoice0") != nullptr, drawn);
        engine::GameObject* controller = scene.findActive("raceController");
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->getComponent<engine::AudioSource>() != nullptr, drawn);
    }
}

TEST_F(SimulateRaceTest, OnlyAWatchedRaceKeepsAPhotoFinishPaintsItsCourseAndMovesItsCamera) {
    // A race nobody draws keeps no frames for a photo finish no one can play, paints no
    // pictures and its camera stays where the course put it; a drawn race does all three.
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        const auto session = raceOfSeedThree(drawn);
        ASSERT_TRUE(session);
        engine::Scene& scene = session->runtime().activeScene();
        engine::GameObject* results = scene.findActive("raceResults");
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(results->getComponent<PhotoFinish>() != nullptr, drawn);
        // Nor are the course's pictures painted for it: the backdrop, the finish band and the
        // pads' tiles are there, without a picture.
        int tiles = 0, painted = 0;
        for (engine::GameObject* o : scene.hierarchy()) {
            auto* sprite = o->getComponent<engine::SpriteRenderer>();
            const std::string& name = o->name();
            if (!sprite || (name != "tile" && name != "backdrop" && name != "finishLine")) continue;
            ++tiles;
            if (sprite->sprite) ++painted;
        }
        EXPECT_GT(tiles, 2);
        EXPECT_EQ(painted, drawn ? tiles : 0);
        engine::GameObject* camera = scene.findActive("MainCamera");
        ASSERT_NE(camera, nullptr);
        const float startY = camera->worldPosition().y;
        // Past the countdown, the marbles well down the course.
        session->runFrames(600);
        EXPECT_EQ(camera->worldPosition().y != startY, drawn);
    }
}

TEST_F(SimulateRaceTest, AHeardRaceTakesTheStoredEffectsVolumeAndAnUnheardOneNeedsNoStore) {
    engine::Preferences::get().setFloat(kSfxVolumeKey, 0.3f);
    {
        const auto session = raceOfSeedThree(true);
        ASSERT_TRUE(session);
        engine::GameObject* controller = session->runtime().activeScene().findActive("raceController");
        ASSERT_NE(controller, nullptr);
        EXPECT_FLOAT_EQ(controller->getComponent<engine::AudioSource>()->volume(), 0.3f);
    }
    // Without any store a race nobody hears still runs to its winner.
    engine::Preferences::reset();
    const SimulatedRace race = SimulateOneRace(setupOf(3));
    EXPECT_TRUE(race.winner);
}

}  // namespace
}  // namespace game
