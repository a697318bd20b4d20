#pragma once
// The sound device, through SDL2_mixer: 44100 Hz stereo 16-bit, 32 channels. Without a
// device (it failed to open, or nobody opened it: unit tests, `simulate`) every audio
// source still keeps its state and nothing is heard.
#include <SDL_mixer.h>

#include <cstddef>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioSystem {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kMixChannels = 32;

    // Opens the device (headless: SDL's dummy audio driver). False, with one error line,
    // when it cannot: sources then play silently.
    static bool open(bool headless);
    // Stops every sound, frees the converted clips and closes the device.
    static void close();
    static bool isOpen();

    // The device's sample rate and channel count (the defaults while closed).
    static int frequency();
    static int channels();

    // The clip converted to the device's format and resampled by `pitch`, converted once
    // per clip and pitch and kept while the clip lives. Null while the device is closed.
    static Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip, float pitch);
    // Converted clips held (for tests).
    static std::size_t cachedChunks();
};

}  // namespace engine
