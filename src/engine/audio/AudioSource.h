#pragma once
// Plays an AudioClip through the mixer. Volume is limited to 0..1; pitch changes speed
// and pitch together (the clip is resampled). Without a sound device (headless) the
// source keeps its state and nothing is heard.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() { skipTicks(); }
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnCreate = false;

    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1; applies to a playing sound at once
    float pitch() const { return pitch_; }
    // > 0; a value outside 0.01..100 is limited to it (a pitch of 0 would never end).
    // Takes effect at the next play().
    void setPitch(float pitch);

    // Starts the clip from the beginning (a playing one restarts); loops when `loop`.
    void play();
    void stop();
    // Without a device: from play() until stop(), or until a clip that does not loop has
    // had its length over the pitch in clock time (game time over the time scale at play).
    bool isPlaying() const;
    // The mixer channel while heard (-1 otherwise).
    int channel() const { return channel_; }

    void onCreate() override;
    void onDestroy() override;
    ~AudioSource() override;

private:
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    int channel_ = -1;             // mixer channel while playing
    const void* chunk_ = nullptr;  // what that channel was given, to tell a reused channel
    bool playing_ = false;         // the state kept without a device
    double startedAt_ = 0.0;       // game seconds at play()
    float playLength_ = 0.0f;      // game seconds of one pass at the played pitch
    bool playLooping_ = false;
};

}  // namespace engine
