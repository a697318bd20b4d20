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
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnCreate = false;

    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to 0..1; applies to a playing sound at once
    float pitch() const { return pitch_; }
    void setPitch(float pitch);    // > 0

    // Starts the clip from the beginning (a playing one restarts).
    void play();
    void stop();
    bool isPlaying() const;

    void onCreate() override;
    void onDestroy() override;

private:
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    int channel_ = -1;  // mixer channel while playing
};

}  // namespace engine
