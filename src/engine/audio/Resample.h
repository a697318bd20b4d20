#pragma once
// Sound sample conversion: channel count and sample rate, and pitch by resampling
// (pitch 2 plays twice as fast and an octave higher: half as many frames).
#include <cstdint>
#include <vector>

namespace engine {

// `samples` (interleaved, `channels` of them a frame, at `rate` Hz) for a device of
// `outChannels` at `outRate` Hz, played at `pitch` (> 0). Mono to stereo duplicates,
// stereo to mono averages; values between frames are interpolated linearly. Empty for
// unusable arguments (no frames, a rate or pitch of 0 or less, channels outside 1..2).
std::vector<std::int16_t> resampleClip(const std::vector<std::int16_t>& samples, int channels, int rate,
                                       float pitch, int outRate, int outChannels);

// The number of frames resampleClip makes from `frames` input frames.
std::size_t resampledFrames(std::size_t frames, int rate, float pitch, int outRate);

}  // namespace engine
