// The lobby's audio settings: the stored volumes shown and applied at load, the
// sliders written back, and persistence only through a flush.
#include "game/shell/SoundManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "LobbyFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/shell/ClickSound.h"
#include "support/TempDir.h"

namespace game {
namespace {

using shelltest::objectNamed;
using shelltest::sliderNamed;

// Starts the real settings panel and lobby audio through LobbyFixture. Tests put their values in
// the store before startLobby, and afterwards look at the sliders, the two audio sources and the
// store side by side.
class SoundManagerTest : public shelltest::ShellTest {
protected:
    void startLobby() {
        start(shelltest::lobbyAndRace(probe));
        frames(1);
    }
    // Looked up again on each call, because a test may start several lobbies and a kept reference
    // would belong to an earlier scene.
    engine::AudioSource& musicSource() {
        return *scene().findWithTag("GameMusic")->getComponent<engine::AudioSource>();
    }
    engine::AudioSource& clickSource() { return *survivingClickSource(scene()); }
    SoundManager& manager() { return *objectNamed(scene(), "soundManager").getComponent<SoundManager>(); }

    // The settings panel's click handler holds a reference to this, so it must outlive startLobby
    // and is a member rather than a local there.
    shelltest::LobbyProbe probe;
};

TEST_F(SoundManagerTest, FirstLobbyOfAFreshStoreShowsAndStoresThreeQuarters) {
    startLobby();
    EXPECT_FLOAT_EQ(sliderNamed(scene(), "musicVolumeSlider").value(), 0.75f);
    EXPECT_FLOAT_EQ(sliderNamed(scene(), "sfxVolumeSlider").value(), 0.75f);
    // The hasKey checks show that the lobby really wrote the value, which getFloat alone could not
    // tell from a fallback.
    ASSERT_TRUE(prefs().hasKey("MusicVolume"));
    ASSERT_TRUE(prefs().hasKey("SfxVolume"));
    EXPECT_FLOAT_EQ(prefs().getFloat("MusicVolume"), 0.75f);
    EXPECT_FLOAT_EQ(prefs().getFloat("SfxVolume"), 0.75f);
    EXPECT_FLOAT_EQ(musicSource().volume(), 0.75f);
    EXPECT_FLOAT_EQ(clickSource().volume(), 0.75f);
    EXPECT_TRUE(musicSource().loop);
    EXPECT_TRUE(musicSource().isPlaying()) << "the lobby music starts with the lobby";
    EXPECT_FALSE(clickSource().isPlaying()) << "the click waits for a click";
    // Compares addresses: the manager must hold the very sources found in the scene, not others at
    // the same volume.
    EXPECT_EQ(manager().music(), &musicSource());
    EXPECT_EQ(manager().sfx(), &clickSource());
}

TEST_F(SoundManagerTest, StoredVolumesAreShownAppliedAndPassedOnUnchanged) {
    struct Case {
        float music, sfx;
        float musicSlider, sfxSlider;  // the sliders' range limits what they show
        float musicPlays, sfxPlays;    // the source limits what it plays
    };
    // The last case lies outside the range: a stored 1.5 shows and plays as 1, a stored -0.25 as
    // 0.
    const Case cases[] = {{0.2f, 0.9f, 0.2f, 0.9f, 0.2f, 0.9f},
                          {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
                          {1.5f, -0.25f, 1.0f, 0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
        prefs().setFloat("MusicVolume", c.music);
        prefs().setFloat("SfxVolume", c.sfx);
        startLobby();
        EXPECT_FLOAT_EQ(sliderNamed(scene(), "musicVolumeSlider").value(), c.musicSlider);
        EXPECT_FLOAT_EQ(sliderNamed(scene(), "sfxVolumeSlider").value(), c.sfxSlider);
        EXPECT_FLOAT_EQ(musicSource().volume(), c.musicPlays);
        EXPECT_FLOAT_EQ(clickSource().volume(), c.sfxPlays);
        // The stored number stays as it was, so setting the slider at load must not write its
        // limited value back: 1.5 remains 1.5 although the slider shows 1.
        EXPECT_FLOAT_EQ(prefs().getFloat("MusicVolume"), c.music);
        EXPECT_FLOAT_EQ(prefs().getFloat("SfxVolume"), c.sfx);
    }
}

TEST_F(SoundManagerTest, MovingASliderOfTheOpenedPanelAppliesAndWritesAtOnce) {
    startLobby();
    // No frame runs between moving the slider and the checks, so the new value has to be applied
    // and written within setValue itself.
    sliderNamed(scene(), "musicVolumeSlider").setValue(0.3f);
    EXPECT_FLOAT_EQ(musicSource().volume(), 0.3f);
    EXPECT_FLOAT_EQ(prefs().getFloat("MusicVolume"), 0.3f);
    EXPECT_FLOAT_EQ(clickSource().volume(), 0.75f) << "the music slider leaves the effects alone";
    sliderNamed(scene(), "sfxVolumeSlider").setValue(0.1f);
    EXPECT_FLOAT_EQ(clickSource().volume(), 0.1f);
    EXPECT_FLOAT_EQ(prefs().getFloat("SfxVolume"), 0.1f);
    EXPECT_FLOAT_EQ(musicSource().volume(), 0.3f);
}

TEST_F(SoundManagerTest, AMovedVolumeIsPersistentOnlyAfterTheNextFlush) {
    testsupport::TempDir dir;
    const std::string db = dir.file("prefs.db");
    // Replaces the in-memory store of SetUp with a file, which a second connection can open to see
    // what has been persisted.
    engine::Preferences::set(engine::PreferencesStore::open(db));
    prefs().setFloat("MusicVolume", 0.5f);
    // Puts 0.5 on disk as the known old value before the lobby starts.
    prefs().flush();
    startLobby();
    frames(1);
    sliderNamed(scene(), "musicVolumeSlider").setValue(0.2f);

    // The fallback of -1 differs from both 0.5 and 0.2, so a missing key cannot pass for either
    // value.
    EXPECT_FLOAT_EQ(engine::PreferencesStore::open(db)->getFloat("MusicVolume", -1.0f), 0.5f)
        << "a killed app would still find the old value";
    prefs().flush();
    EXPECT_FLOAT_EQ(engine::PreferencesStore::open(db)->getFloat("MusicVolume", -1.0f), 0.2f);
}

TEST_F(SoundManagerTest, LobbyButtonGoesBackAndPlaysTheClick) {
    startLobby();
    // The clip lasts 4410 / 44100 = 0.1 s. No frame runs between the click and the check, so it
    // cannot have played out by then.
    clickSource().clip = shelltest::shortClip();
    auto& back = objectNamed(scene(), "lobbyButton");
    back.getComponent<engine::Button>()->click();
    EXPECT_EQ(probe.lobbyClicks, 1);
    EXPECT_TRUE(clickSource().isPlaying());
}

}  // namespace
}  // namespace game
