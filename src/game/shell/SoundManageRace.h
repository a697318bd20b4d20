#pragma once
// Applies the stored volumes to the race scene's music and effects when the race first
// becomes active; it writes nothing back.
//
// Music: "MusicVolume" (0.35 when absent); a quiet setting strictly between 0.01 and 0.5
// is raised by 0.2 so that the race music stays audible over the marbles; other values
// play as stored. The result is deliberately not monotonic (0.49 plays at 0.69, 0.5 at
// 0.5). Effects: "SfxVolume" (0.45 when absent) at half, and the log line "volume"
// followed directly by the stored value in engine::log::formatFloat form.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundManageRace : public engine::Component {
public:
    static constexpr float defaultMusicVolume = 0.35f;
    static constexpr float defaultSfxVolume = 0.45f;

    // Set with the scene set-up.
    engine::AudioSource* musicAudioSource = nullptr;
    engine::AudioSource* sfxAudioSource = nullptr;

    void onStart() override;

    void SetMusicVolume(float volume);
    void SetSfxVolume(float volume);

private:
    void LoadVolumeSettings();
};

}  // namespace game
