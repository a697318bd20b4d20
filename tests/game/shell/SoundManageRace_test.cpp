// The race scene's volumes: the music rule, effects at half with their log line, and
// the values used when nothing is stored.
#include "game/shell/SoundManageRace.h"

#include <gtest/gtest.h>

#include <optional>

#include "ShellTestKit.h"
#include "engine/audio/AudioSource.h"
#include "game/scenes/AudioObjects.h"
#include "game/shell/SoundManager.h"

namespace game {
namespace {

using shelltest::setup;

// Each test fills the store first and then calls startRace, because the volumes are read while the
// race scene starts up.
class SoundManageRaceTest : public shelltest::ShellTest {
protected:
    // A race scene with the real race audio, run to its first frame.
    SoundManageRace& startRace() {
        // Cleared so that a pointer from an earlier start cannot be taken for the new scene's; the
        // set-up callback fills it again.
        manager = nullptr;
        start({setup("Race", [&](engine::Scene& s) { manager = &BuildRaceAudio(s); })});
        frames(1);
        return *manager;
    }
    SoundManageRace* manager = nullptr;
};

TEST_F(SoundManageRaceTest, StoredMusicVolumeFollowsTheQuietBoostRule) {
    struct Case {
        float stored;
        float plays;
    };
    // A stored value above 0.01 and below 0.5 plays 0.2 louder, others play as stored. So 0.011
    // gives 0.211 while 0.01 stays, and 0.49 gives 0.69, louder than the unraised 0.5.
    const Case cases[] = {{0.3f, 0.5f}, {0.49f, 0.69f},   {0.5f, 0.5f},   {0.01f, 0.01f},
                          {0.0f, 0.0f}, {0.011f, 0.211f}, {0.75f, 0.75f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs().setFloat(kMusicVolumeKey, c.stored);
        SoundManageRace& race = startRace();
        EXPECT_FLOAT_EQ(race.musicAudioSource->volume(), c.plays);
    }
}

TEST_F(SoundManageRaceTest, EffectsPlayAtHalfAndTheLogShowsTheStoredValue) {
    struct Case {
        std::optional<float> stored;
        float plays;
        const char* line;
    };
    const Case cases[] = {{0.8f, 0.4f, "volume0.8"},
                          {0.75f, 0.375f, "volume0.75"},
                          {0.0f, 0.0f, "volume0"},
                          {std::nullopt, 0.225f, "volume0.45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new store for each case: without it the last one, which stores nothing, would still
        // find the 0.0 of the case before.
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        if (c.stored) prefs().setFloat(kSfxVolumeKey, *c.stored);
        // Opened before the scene starts and renewed for each case, so the count of one covers
        // this start alone.
        engine::log::LogCapture capture;
        SoundManageRace& race = startRace();
        EXPECT_FLOAT_EQ(race.sfxAudioSource->volume(), c.plays);
        EXPECT_EQ(capture.count(c.line), 1u);
    }
}

TEST_F(SoundManageRaceTest, NothingStoredPlaysRaisedDefaultsAndWritesNothing) {
    SoundManageRace& race = startRace();
    EXPECT_FLOAT_EQ(race.musicAudioSource->volume(), 0.55f);
    // Half of 0.45, the fallback that the log line in the previous test shows.
    EXPECT_FLOAT_EQ(race.sfxAudioSource->volume(), 0.225f);
    EXPECT_FALSE(prefs().hasKey(kMusicVolumeKey));
    EXPECT_FALSE(prefs().hasKey(kSfxVolumeKey));
    EXPECT_TRUE(race.musicAudioSource->loop);
}

}  // namespace
}  // namespace game
