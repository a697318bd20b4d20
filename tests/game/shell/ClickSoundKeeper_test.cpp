// One click-sound object across scene changes, and the settings and buttons of a lobby
// reloaded after a race acting on that one.
#include "game/shell/ClickSoundKeeper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LobbyFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/shell/ButtonAudio.h"
#include "game/shell/ClickSound.h"
#include "game/shell/SoundManager.h"

namespace game {
namespace {

using shelltest::objectNamed;
using shelltest::setup;
using shelltest::shortClip;
using shelltest::sliderNamed;

class ClickSoundKeeperTest : public shelltest::ShellTest {
protected:
    // Lists doomed objects too until they are really removed, so a test that counts in between has
    // to filter them out.
    std::vector<engine::GameObject*> clickObjects() { return scene().findAllWithTag("ClickSfx"); }
    // Loads `index`; it is built at the end of the frame run here.
    void go(int index) {
        runtime->loadScene(index);
        frames(1);
        ASSERT_EQ(scene().buildIndex(), index);
    }
    shelltest::LobbyProbe probe;
};

TEST_F(ClickSoundKeeperTest, ExactlyOneClickSoundObjectSurvivesEveryReturnToTheLobby) {
    start(shelltest::lobbyAndRace(probe));
    frames(1);
    ASSERT_EQ(clickObjects().size(), 1u);
    // The serial identifies the object, because the address of a destroyed one could be given to a
    // new one.
    const std::uint64_t first = clickObjects().front()->serial();

    // Repeated rounds show that copies do not pile up and that the role is not handed on to a
    // newer object at a later return.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        go(1);
        ASSERT_EQ(clickObjects().size(), 1u) << "the click sound comes along to the race";
        EXPECT_EQ(clickObjects().front()->serial(), first);
        go(0);
        // Built in that frame's end: the new copy is doomed but still listed.
        std::size_t live = 0;
        // Counts only objects that are not on their way out: the survivor adds 1 and a doomed copy
        // adds 0.
        for (auto* o : clickObjects()) live += o->isBeingDestroyed() ? 0 : 1;
        EXPECT_EQ(live, 1u);
        // One more frame completes the pending destruction, after which the plain count must be 1
        // as well.
        frames(1);
        ASSERT_EQ(clickObjects().size(), 1u) << "exactly one once the lobby's first frame has ended";
        EXPECT_EQ(clickObjects().front()->serial(), first) << "the survivor, not the new copy";
        EXPECT_EQ(scene().findAllWithTag("GameMusic").size(), 1u) << "music belongs to each lobby";
    }
}

TEST_F(ClickSoundKeeperTest, ReloadedLobbySettingsAndButtonsActOnTheSurvivor) {
    start(shelltest::lobbyAndRace(probe));
    frames(1);
    // Sets the volume in the first lobby, so that the reloaded one has a stored value to apply.
    // The lobby built later brings a click-sound copy of its own, and the settings must not bind
    // to that.
    sliderNamed(scene(), "sfxVolumeSlider").setValue(0.4f);
    engine::GameObject* survivor = clickObjects().front();
    auto* survivorSource = survivor->getComponent<engine::AudioSource>();
    go(1);
    go(0);
    frames(1);
    ASSERT_EQ(clickObjects().front(), survivor);

    auto& manager = *objectNamed(scene(), "soundManager").getComponent<SoundManager>();
    EXPECT_EQ(manager.sfx(), survivorSource);
    EXPECT_FLOAT_EQ(survivorSource->volume(), 0.4f) << "the stored volume is applied to the survivor";
    sliderNamed(scene(), "sfxVolumeSlider").setValue(0.9f);
    EXPECT_FLOAT_EQ(survivorSource->volume(), 0.9f);

    // Silences the source before the click, so that isPlaying() at the end can only come from the
    // button. The clip is replaced to be sure there is something to play.
    survivorSource->stop();
    survivorSource->clip = shortClip();
    auto& play = objectNamed(scene(), "playButton");
    EXPECT_EQ(play.getComponent<ButtonAudio>()->resolveSource(), survivorSource);
    play.getComponent<engine::Button>()->click();
    EXPECT_TRUE(survivorSource->isPlaying());
}

// Three rivals in one scene leave no survivor from an earlier scene to decide the matter, so
// creation order alone does: made[0] stays, made[1] and made[2] go.
TEST_F(ClickSoundKeeperTest, KeepsTheFirstInCreationOrderAndMarksItsOwnObject) {
    std::vector<engine::GameObject*> made;
    start({setup("Lobby", [&](engine::Scene& s) {
        for (int i = 0; i < 3; ++i) {
            auto& o = s.createObject("ClickSfx");
            o.setTag("ClickSfx");
            o.addComponent<engine::AudioSource>();
            o.addComponent<ClickSoundKeeper>();
            made.push_back(&o);
        }
    })});
    // The doomed objects are examined before frames(1), while they still exist; after that frame
    // only made[0] may be dereferenced.
    EXPECT_FALSE(made[0]->isPendingDestroy());
    EXPECT_TRUE(made[1]->isPendingDestroy());
    EXPECT_TRUE(made[2]->isPendingDestroy());
    for (auto* o : made) EXPECT_TRUE(o->survivesSceneChanges()) << "marked even when doomed";
    EXPECT_EQ(survivingClickObject(scene()), made[0]);
    frames(1);
    EXPECT_EQ(scene().findAllWithTag("ClickSfx"), std::vector<engine::GameObject*>{made[0]});
}

// Nothing in this scene carries the ClickSfx tag, so resolveSource() has no shared object to
// prefer and returns the `audioSource` set here. PlayAudio() must then play on that same source.
TEST_F(ClickSoundKeeperTest, ButtonFallsBackToItsOwnSourceWithoutAClickSoundObject) {
    engine::AudioSource* own = nullptr;
    ButtonAudio* audio = nullptr;
    start({setup("Race", [&](engine::Scene& s) {
        auto& o = s.createObject("button");
        own = &o.addComponent<engine::AudioSource>();
        audio = &o.addComponent<ButtonAudio>();
        audio->audioSource = own;
    })});
    frames(1);
    own->clip = shortClip();
    EXPECT_EQ(audio->resolveSource(), own);
    audio->PlayAudio();
    EXPECT_TRUE(own->isPlaying());
}

}  // namespace
}  // namespace game
