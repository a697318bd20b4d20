/*
 * Checks resampleClip, which converts 16-bit samples to another rate, pitch and channel count, and
 * resampledFrames, which gives the resulting length without converting. The cases cover output
 * length, channel mixing, interpolation, skipping of frames and arguments that must yield an empty
 * result.
 */
#include "engine/audio/Resample.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Each sample encodes its origin as ten times the frame plus the channel, so 21 in a result can
// only be frame 2, second channel.
std::vector<std::int16_t> ramp(std::size_t frames, int channels) {
    std::vector<std::int16_t> s;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<std::int16_t>(i * 10 + static_cast<std::size_t>(c)));
    return s;
}

struct LengthCase {
    int rate;
    float pitch;
    int outRate;
    std::size_t expectFrames;  // from 44100 input frames
};

class ResampleLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(ResampleLength, FramesFollowPitchAndRates) {
    const LengthCase c = GetParam();
    const auto in = std::vector<std::int16_t>(44100, 100);
    const auto out = resampleClip(in, 1, c.rate, c.pitch, c.outRate, 2);
    // The output is stereo, hence the halving. The expected count is input frames times output
    // rate, divided by input rate times pitch and rounded down: 48000 / 1.4 is 34285.7, giving
    // 34285.
    EXPECT_EQ(out.size() / 2, c.expectFrames);
    EXPECT_EQ(resampledFrames(44100, c.rate, c.pitch, c.outRate), c.expectFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResampleLength,
                         ::testing::Values(LengthCase{44100, 1.0f, 44100, 44100},  // unchanged
                                           LengthCase{44100, 2.0f, 44100, 22050},  // pitch 2: half the frames
                                           LengthCase{44100, 0.5f, 44100, 88200},  // pitch 0.5: twice
                                           LengthCase{22050, 1.0f, 44100,
                                                      88200},  // a slower clip is stretched
                                           LengthCase{44100, 1.4f, 48000, 34285}));  // the countdown's pitch

TEST(Resample, MonoToStereoDuplicatesAndStereoToMonoAverages) {
    const std::vector<std::int16_t> mono{100, -200, 300};
    const auto stereo = resampleClip(mono, 1, 8000, 1.0f, 8000, 2);
    EXPECT_EQ(stereo, (std::vector<std::int16_t>{100, 100, -200, -200, 300, 300}));
    const std::vector<std::int16_t> lr{100, 300, -100, -300};
    // Frames are interleaved left then right, so the first pair averages (100 + 300) / 2 = 200.
    EXPECT_EQ(resampleClip(lr, 2, 8000, 1.0f, 8000, 1), (std::vector<std::int16_t>{200, -200}));
    // Stereo stays stereo with its channels kept apart.
    EXPECT_EQ(resampleClip(lr, 2, 8000, 1.0f, 8000, 2), lr);
}

TEST(Resample, InterpolatesBetweenFrames) {
    // Half speed: every second output frame lies halfway between two input frames.
    const auto out = resampleClip(ramp(5, 1), 1, 1000, 0.5f, 1000, 1);
    // Output frame n reads input position n / 2; frame 3 reads 1.5, between 10 and 20, which gives
    // 15. The last frame, at 4.5, has no right-hand neighbour and its value is not pinned here.
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], 10);
    EXPECT_EQ(out[3], 15);
}

TEST(Resample, DoubleSpeedTakesEveryOtherFrame) {
    const auto out = resampleClip(ramp(8, 2), 2, 1000, 2.0f, 1000, 2);
    // Frames 0, 2, 4 and 6 remain, each with both its channels; stepping by samples would mix them
    // up.
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 1, 20, 21, 40, 41, 60, 61}));
}

TEST(Resample, UnusableArgumentsGiveNothing) {
    const auto in = ramp(10, 1);
    EXPECT_TRUE(resampleClip({}, 1, 44100, 1, 44100, 2).empty());
    EXPECT_TRUE(resampleClip(in, 1, 0, 1, 44100, 2).empty());
    EXPECT_TRUE(resampleClip(in, 1, 44100, 0, 44100, 2).empty());
    EXPECT_TRUE(resampleClip(in, 1, 44100, -1, 44100, 2).empty());
    // NaN needs its own case because a test for pitch <= 0 is false for it.
    EXPECT_TRUE(resampleClip(in, 1, 44100, std::nanf(""), 44100, 2).empty());
    EXPECT_TRUE(resampleClip(in, 3, 44100, 1, 44100, 2).empty());
    EXPECT_TRUE(resampleClip(in, 1, 44100, 1, 44100, 0).empty());
}

}  // namespace
}  // namespace engine
