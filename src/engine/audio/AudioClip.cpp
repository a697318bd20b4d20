#include "engine/audio/AudioClip.h"

#include <cassert>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {
    assert((channels == 1 || channels == 2) && "AudioClip: channels must be 1 (mono) or 2 (stereo)");
    assert(sampleRate > 0 && "AudioClip: the sample rate must be positive");
}

float AudioClip::seconds() const {
    if (channels_ <= 0 || sampleRate_ <= 0) return 0.0f;
    return static_cast<float>(samples_.size() / static_cast<std::size_t>(channels_)) /
           static_cast<float>(sampleRate_);
}

}  // namespace engine
