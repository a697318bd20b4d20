/*
 * Converts interleaved 16-bit samples to another rate, channel count and pitch in a single pass.
 * Both functions use the same step, the number of input frames to advance per output frame:
 * resampledFrames divides by it to size the output, and resampleClip multiplies by it to find
 * where each output frame reads.
 */
#include "engine/audio/Resample.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::size_t resampledFrames(std::size_t frames, int rate, float pitch, int outRate) {
    // Written as a negation so that a NaN pitch is refused too.
    if (frames == 0 || rate <= 0 || outRate <= 0 || !(pitch > 0.0f)) return 0;
    // A 22050 Hz clip at pitch 1 on a 44100 Hz device has step 0.5, so 100 frames become 200; at
    // pitch 2 the step is 1 and 100 stay 100.
    const double step = static_cast<double>(rate) * pitch / outRate;
    return static_cast<std::size_t>(std::floor(static_cast<double>(frames) / step));
}

std::vector<std::int16_t> resampleClip(const std::vector<std::int16_t>& samples, int channels, int rate,
                                       float pitch, int outRate, int outChannels) {
    if (channels < 1 || channels > 2 || outChannels < 1 || outChannels > 2) return {};
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::size_t outFrames = resampledFrames(frames, rate, pitch, outRate);
    if (outFrames == 0) return {};
    const double step = static_cast<double>(rate) * pitch / outRate;
    auto sampleAt = [&](std::size_t frame, int channel) -> float {
        const std::size_t base = frame * static_cast<std::size_t>(channels);
        if (channels == 1) return samples[base];
        if (outChannels == 1)
            return 0.5f * (static_cast<float>(samples[base]) + static_cast<float>(samples[base + 1]));
        return samples[base + static_cast<std::size_t>(channel)];
    };
    std::vector<std::int16_t> out(outFrames * static_cast<std::size_t>(outChannels));
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * step;
        const std::size_t f0 = std::min(frames - 1, static_cast<std::size_t>(pos));
        // Past the last frame there is no neighbour, so the last frame is held. With step 0.5,
        // output frame 3 reads position 1.5: halfway between frames 1 and 2.
        const std::size_t f1 = std::min(frames - 1, f0 + 1);
        const float t = static_cast<float>(pos - static_cast<double>(f0));
        for (int c = 0; c < outChannels; ++c) {
            const float v = sampleAt(f0, c) + (sampleAt(f1, c) - sampleAt(f0, c)) * t;
            out[i * static_cast<std::size_t>(outChannels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
        }
    }
    return out;
}

}  // namespace engine
