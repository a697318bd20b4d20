/*
 * Holds PCM samples with their format and works out their length in seconds. The constructor
 * replaces an unusable format with a valid silent one, so later code can divide by the channel
 * count and rate.
 */
#include "engine/audio/AudioClip.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0) {
        log::error("AudioClip " + name_ +
                   ": channels must be 1 (mono) or 2 (stereo) and the sample rate positive (got " +
                   std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
                   " Hz); the clip is kept silent");
        // A silent mono clip: whoever plays it hears nothing instead of misread samples.
        samples_.clear();
        channels_ = 1;
        sampleRate_ = kFallbackRate;
    }
}

float AudioClip::seconds() const {
    if (channels_ <= 0 || sampleRate_ <= 0) return 0.0f;
    // Samples of both channels are counted together: 88200 stereo samples are 44100 per channel,
    // which at 44100 Hz last 1 second.
    return static_cast<float>(samples_.size() / static_cast<std::size_t>(channels_)) /
           static_cast<float>(sampleRate_);
}

}  // namespace engine
