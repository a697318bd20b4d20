#pragma once
// A sound in memory: 16-bit PCM, mono or stereo, at a sample rate of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // The rate of a clip refused for its format.
    static constexpr int kFallbackRate = 44100;

    // `channels` must be 1 or 2 and `sampleRate` positive; otherwise an error line is
    // written and the clip is silent (no samples, mono, kFallbackRate).
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

    const std::string& name() const { return name_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    float seconds() const;

private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int channels_;
    int sampleRate_;
};

}  // namespace engine
