/*
 * Checks clips and sources first without an audio device, where a source's playing state follows
 * game time, and then with SDL's dummy driver, where sounds occupy real mixer channels. Both
 * fixtures build their sources in one scene. Without a device the tests move the clock by hand in
 * steps of a sixtieth of a second; with one they ask SDL_mixer about volume and playback.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A mono sine that advances 0.05 radians a sample, about 351 Hz at the default rate. The length is
// seconds times rate, so 0.5 s gives 22050 samples.
std::shared_ptr<AudioClip> tone(float seconds, int rate = 44100) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<float>(i) * 0.05f));
    return std::make_shared<AudioClip>("tone", std::move(s), 1, rate);
}

// Moves only the clock; no component is ticked, so a source has to work out from the time whether
// it has ended.
void runFrames(int n) {
    for (int i = 0; i < n; ++i) time::beginFrame(1.0f / 60);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { time::reset(); }
    void TearDown() override { time::reset(); }
    AudioSource& source(std::shared_ptr<AudioClip> clip, bool loop = false, bool playOnCreate = false) {
        // The build scope stays open until the fields are set, so a source that plays on creation
        // already has its clip and loop flag by then, although they are assigned after
        // addComponent.
        Scene::BuildScope build(scene_);
        auto& s = scene_.createObject("speaker").addComponent<AudioSource>();
        s.clip = std::move(clip);
        s.loop = loop;
        s.playOnCreate = playOnCreate;
        return s;
    }
    Scene scene_{"audio", 0};
};

TEST(AudioClip, AFormatItCannotPlayGivesOneLineAndASilentClip) {
    struct Case {
        int channels;
        int rate;
    };
    // Each case breaks one thing, the channel count or the rate, yet both values must fall back
    // together to mono at kFallbackRate.
    for (const Case c : {Case{0, 44100}, Case{3, 44100}, Case{2, 0}, Case{1, -8000}}) {
        engine::log::setStderrEnabled(false);
        engine::log::LogCapture logs;
        engine::AudioClip clip("bad", std::vector<std::int16_t>(400, 1000), c.channels, c.rate);
        engine::log::setStderrEnabled(true);
        EXPECT_EQ(logs.errorCount(), 1u) << c.channels << " " << c.rate;
        EXPECT_TRUE(logs.contains("AudioClip bad: channels must be 1 (mono) or 2 (stereo)"));
        EXPECT_TRUE(clip.samples().empty());
        EXPECT_EQ(clip.channels(), 1);
        EXPECT_EQ(clip.sampleRate(), engine::AudioClip::kFallbackRate);
        EXPECT_EQ(clip.seconds(), 0.0f);
    }
}

TEST(AudioClip, SecondsCountFramesNotSamples) {
    // Both clips hold 22050 samples. In stereo a frame takes two of them, leaving 11025 frames,
    // which at 44100 a second last 0.25 s.
    EXPECT_FLOAT_EQ(AudioClip("m", std::vector<std::int16_t>(22050), 1, 44100).seconds(), 0.5f);
    EXPECT_FLOAT_EQ(AudioClip("s", std::vector<std::int16_t>(22050), 2, 44100).seconds(), 0.25f);
}

TEST_F(AudioSourceTest, VolumeIsLimitedToZeroToOne) {
    AudioSource& s = source(tone(0.1f));
    // NaN compares false with everything and can slip through an ordinary clamp, so it has its own
    // case and must become silence.
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f},
                                             {0.0f, 0.0f}, {1.0f, 1.0f},  {std::nanf(""), 0.0f}};
    for (auto [in, expected] : cases) {
        s.setVolume(in);
        EXPECT_FLOAT_EQ(s.volume(), expected) << in;
    }
}

TEST_F(AudioSourceTest, PitchStaysPositive) {
    AudioSource& s = source(tone(0.1f));
    s.setPitch(1.4f);
    EXPECT_FLOAT_EQ(s.pitch(), 1.4f);
    s.setPitch(0.0f);
    EXPECT_GT(s.pitch(), 0.0f);
    s.setPitch(-3.0f);
    EXPECT_GT(s.pitch(), 0.0f);
}

TEST_F(AudioSourceTest, WithoutADeviceStateIsKept) {
    ASSERT_FALSE(AudioSystem::isOpen());
    AudioSource& s = source(tone(0.5f));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // With no device there is no mixer channel to report, and -1 stands for that while the source
    // still counts as playing.
    EXPECT_EQ(s.channel(), -1);
    runFrames(20);  // a third of a second
    EXPECT_TRUE(s.isPlaying());
    runFrames(20);  // past the half second of the clip
    EXPECT_FALSE(s.isPlaying());
    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, HigherPitchEndsSooner) {
    AudioSource& s = source(tone(0.5f));
    s.setPitch(2.0f);
    s.play();
    runFrames(18);  // 0.3 s: past 0.25 s
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopingAndPlayOnCreate) {
    AudioSource& looped = source(tone(0.1f), true, true);
    EXPECT_TRUE(looped.isPlaying());  // started by its creation
    // One second is ten times the clip's length, so only looping can keep it playing.
    runFrames(60);
    EXPECT_TRUE(looped.isPlaying());
    AudioSource& quiet = source(tone(0.1f), false, false);
    EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(AudioSourceTest, ASourceWithoutAClipDoesNotPlay) {
    AudioSource& s = source(nullptr);
    s.play();
    EXPECT_FALSE(s.isPlaying());
}

// With SDL's dummy audio driver: a real mixer, no speakers.
class AudioDeviceTest : public AudioSourceTest {
protected:
    void SetUp() override {
        AudioSourceTest::SetUp();
        if (!AudioSystem::open(true)) GTEST_SKIP() << "no dummy audio driver";
    }
    // GoogleTest runs this even after a skip in SetUp, so it is also reached when open failed. The
    // scene goes first, so that the sources are gone before the mixer closes.
    void TearDown() override {
        scene_.unload();
        AudioSystem::close();
        AudioSourceTest::TearDown();
    }
};

TEST_F(AudioDeviceTest, PlaysOnAChannelWhoseVolumeFollowsTheSource) {
    AudioSource& s = source(tone(2.0f), true);
    s.setVolume(0.5f);
    s.play();
    ASSERT_GE(s.channel(), 0);
    EXPECT_TRUE(s.isPlaying());
    // A volume of -1 asks SDL_mixer without changing anything. Its scale ends at 128, so 0.5 reads
    // as 64, and 2.0 is limited to full volume.
    EXPECT_EQ(Mix_Volume(s.channel(), -1), 64);
    s.setVolume(2.0f);
    EXPECT_EQ(Mix_Volume(s.channel(), -1), MIX_MAX_VOLUME);
    // Kept before stop, since the source need not report its old channel afterwards.
    const int channel = s.channel();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(AudioDeviceTest, ConvertsOncePerClipAndPitch) {
    auto clip = tone(0.5f);
    AudioSource& a = source(clip, true);
    AudioSource& b = source(clip, true);
    // Counts are taken relative to this value because the cache may hold earlier chunks. Two
    // sources sharing a clip at pitch 1 add one entry, and pitch 2 adds a second.
    const std::size_t before = AudioSystem::cachedChunks();
    a.play();
    b.play();
    EXPECT_EQ(AudioSystem::cachedChunks(), before + 1);
    b.setPitch(2.0f);
    b.play();
    EXPECT_EQ(AudioSystem::cachedChunks(), before + 2);
    Mix_Chunk* fast = AudioSystem::chunkFor(clip, 2.0f);
    Mix_Chunk* normal = AudioSystem::chunkFor(clip, 1.0f);
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(normal, nullptr);
    // The device's frames per clip frame, halved by the pitch.
    EXPECT_NEAR(static_cast<double>(fast->alen) / normal->alen, 0.5, 0.001);
}

TEST_F(AudioDeviceTest, RestartingAndDestroyingStopTheSound) {
    AudioSource& s = source(tone(1.0f), true);
    s.play();
    s.play();  // from the beginning again: still one sound
    int playing = 0;
    // For a single channel Mix_Playing returns 0 or 1, so the sum is the number of sounds. A
    // restart that left the old one running would give 2.
    for (int i = 0; i < AudioSystem::kMixChannels; ++i) playing += Mix_Playing(i);
    EXPECT_EQ(playing, 1);
    const int channel = s.channel();
    scene_.destroy(s.gameObject());
    scene_.destroyPending();
    EXPECT_FALSE(Mix_Playing(channel));
}

}  // namespace
}  // namespace engine
