/*
 * Connects the volume sliders, the audio sources and the preferences store. Creation finds the
 * sources first and then loads the stored values through the setters; the start attaches the
 * slider listeners, after which a moved slider takes the same path through the setters.
 */
#include "game/shell/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Widgets.h"
#include "game/shell/ClickSound.h"

namespace game {

void SoundManager::onCreate() {
    if (engine::GameObject* music = scene().findWithTag(kGameMusicTag))
        musicAudioSource_ = music->getComponent<engine::AudioSource>();
    sfxAudioSource_ = survivingClickSource(scene());
    // Must follow the two lookups above, since the setters skip a source that is still null and
    // the stored volume would not be applied to it.
    LoadVolumeSettings();
}

void SoundManager::onStart() {
    if (musicVolumeSlider)
        musicVolumeSlider->onValueChanged.addListener([this](float v) { SetMusicVolume(v); });
    if (sfxVolumeSlider) sfxVolumeSlider->onValueChanged.addListener([this](float v) { SetSfxVolume(v); });
}

void SoundManager::LoadVolumeSettings() {
    auto& prefs = engine::Preferences::get();
    const float music = prefs.getFloat(kMusicVolumeKey, defaultVolume);
    if (musicVolumeSlider) musicVolumeSlider->setValue(music);
    // Called directly because the slider's listener is not attached until the start, so moving the
    // slider here does not reach the setter.
    SetMusicVolume(music);
    const float sfx = prefs.getFloat(kSfxVolumeKey, defaultVolume);
    if (sfxVolumeSlider) sfxVolumeSlider->setValue(sfx);
    SetSfxVolume(sfx);
}

void SoundManager::SetMusicVolume(float volume) {
    if (musicAudioSource_) musicAudioSource_->setVolume(volume);
    // Written even when there is no source, so the setting is kept without one.
    engine::Preferences::get().setFloat(kMusicVolumeKey, volume);
}

void SoundManager::SetSfxVolume(float volume) {
    if (sfxAudioSource_) sfxAudioSource_->setVolume(volume);
    engine::Preferences::get().setFloat(kSfxVolumeKey, volume);
}

}  // namespace game
