/*
 * Checks the synthesised sounds by measuring their raw 16-bit samples. Two helpers, one for
 * average level and one for peak, turn stretches of samples into numbers that the tests hold
 * against loose bounds. The clips are mono at 44100 samples a second, so an index is also a time:
 * 441 samples are 10 ms and 4410 are 100 ms.
 */
#include "game/art/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace game::art {
namespace {

// Root mean square over [from, to), with the end clamped to the clip; an empty or out-of-range
// window gives 0. For {3, 4} it is sqrt(25 / 2), about 3.5.
float rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

int peak(const std::vector<std::int16_t>& s) {
    int p = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

struct SoundCase {
    const char* name;
    std::function<std::shared_ptr<engine::AudioClip>()> make;
    float minSeconds, maxSeconds;
};

class EverySound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(EverySound, IsAudibleNotClippedAndMadeOnce) {
    const SoundCase c = GetParam();
    auto clip = c.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_GE(clip->seconds(), c.minSeconds);
    EXPECT_LE(clip->seconds(), c.maxSeconds);
    // Loud enough to hear, with headroom left (no harsh full-scale clipping).
    EXPECT_GT(rms(clip->samples(), 0, clip->samples().size()), 500.0f);
    EXPECT_LT(peak(clip->samples()), 30000);
    EXPECT_EQ(c.make(), clip);  // synthesised once, shared afterwards
}

// The last argument names each instance after its case, so case names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sounds, EverySound,
                         ::testing::Values(SoundCase{"lobby", lobbyMusic, 7.9f, 8.1f},
                                           SoundCase{"race", raceMusic, 6.3f, 6.5f},
                                           SoundCase{"click", clickSound, 0.03f, 0.2f},
                                           SoundCase{"countdown", countdownSound, 3.2f, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Sounds, MusicLoopsJoinWithoutAJump) {
    for (auto clip : {lobbyMusic(), raceMusic()}) {
        const auto& s = clip->samples();
        // The step from the last sample to the first is no larger than ordinary steps.
        int largestStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << clip->name();
        // Sound all the way through: no silent stretch at the end of the loop.
        EXPECT_GT(rms(s, s.size() - 4410, s.size()), 300.0f) << clip->name();
    }
}

TEST(Sounds, RaceMusicIsBusierThanTheLobbyLoop) {
    // Count onsets: windows of 10 ms whose energy jumps well above the previous one.
    auto onsets = [](const std::vector<std::int16_t>& s) {
        int count = 0;
        float previous = 0;
        for (std::size_t i = 0; i + 441 < s.size(); i += 441) {
            const float e = rms(s, i, i + 441);
            // Needs both a 1.6-fold rise and a floor: 1000 to 1700 counts, 2000 to 3000 does not,
            // and neither does 0 to 1400.
            if (e > previous * 1.6f && e > 1500) ++count;
            previous = e;
        }
        return static_cast<float>(count);
    };
    // Rates per second, because the loops differ in length, about 8 s against 6.4 s.
    const float lobbyRate = onsets(lobbyMusic()->samples()) / lobbyMusic()->seconds();
    const float raceRate = onsets(raceMusic()->samples()) / raceMusic()->seconds();
    EXPECT_GT(raceRate, lobbyRate);
}

TEST(Sounds, CountdownBeepsOnEachSecondWithSilenceBetween) {
    const auto& s = countdownSound()->samples();
    for (int second = 0; second <= 3; ++second) {
        const std::size_t at = static_cast<std::size_t>(second) * 44100;
        EXPECT_GT(rms(s, at + 441, at + 4410), 3000.0f) << second;
        if (second < 3) {
            // From 0.5 s to 0.9 s after the beep starts; for second 1 that is samples 66150 to
            // 83790.
            EXPECT_LT(rms(s, at + 22050, at + 39690), 50.0f) << second;
        }
    }
    // The last one is the "go": longer than the others.
    EXPECT_GT(rms(s, 3 * 44100 + 13230, 3 * 44100 + 17640), 1000.0f);
    EXPECT_LT(rms(s, 13230, 17640), 50.0f);
}

TEST(Sounds, ClickIsShortAndLoudestAtItsStart) {
    const auto& s = clickSound()->samples();
    // First 20 ms against everything after 60 ms. For a clip that ends sooner the right side is 0,
    // so the start need only be non-silent.
    EXPECT_GT(rms(s, 0, 882), 4.0f * rms(s, 2646, s.size()));
}

}  // namespace
}  // namespace game::art
