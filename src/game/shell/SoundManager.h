#pragma once
// The lobby's audio settings: the music and effects sliders, applied to the lobby music
// (the object tagged "GameMusic") and to the click sound (the object tagged
// "ClickSfx"), and written to the preferences store on every change.
//
// On creation it reads "MusicVolume" and "SfxVolume" (0.75 when absent), sets the
// sliders and applies the values through the setters, so both keys exist from the first
// lobby on. The sliders' value-changed events reach the setters once the object is
// first active. Nothing here flushes the store: a value becomes persistent with the
// next flush.
//
// The click source is the surviving click-sound object: when the lobby is built again
// after a race, its own fresh click-sound object is doomed by its keeper in the same
// frame, and the settings must act on the one that stays.
#include "engine/core/Component.h"
#include "game/store/PreferenceKeys.h"

namespace engine {
class AudioSource;
class Slider;
}  // namespace engine

namespace game {

class SoundManager : public engine::Component {
public:
    static constexpr float defaultVolume = 0.75f;

    // Set with the scene set-up.
    engine::Slider* musicVolumeSlider = nullptr;
    engine::Slider* sfxVolumeSlider = nullptr;

    void onCreate() override;
    void onStart() override;

    // Applies `volume` to the music source and writes it under "MusicVolume".
    void SetMusicVolume(float volume);
    // Applies `volume` to the click-sound source and writes it under "SfxVolume".
    void SetSfxVolume(float volume);

    engine::AudioSource* music() const { return musicAudioSource_; }
    engine::AudioSource* sfx() const { return sfxAudioSource_; }

private:
    void LoadVolumeSettings();

    engine::AudioSource* musicAudioSource_ = nullptr;
    engine::AudioSource* sfxAudioSource_ = nullptr;
};

}  // namespace game
