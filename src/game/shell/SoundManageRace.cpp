/*
 * Reads the two stored volumes once at the start of the race and passes each through a setter that
 * adjusts it for the race before it reaches its audio source.
 */
#include "game/shell/SoundManageRace.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/shell/SoundManager.h"

namespace game {

void SoundManageRace::onStart() {
    LoadVolumeSettings();
}

void SoundManageRace::LoadVolumeSettings() {
    auto& prefs = engine::Preferences::get();
    SetMusicVolume(prefs.getFloat(kMusicVolumeKey, defaultMusicVolume));
    SetSfxVolume(prefs.getFloat(kSfxVolumeKey, defaultSfxVolume));
}

void SoundManageRace::SetMusicVolume(float volume) {
    // The stored value stays as it was; the default 0.35, for example, plays at 0.55.
    const float applied = (volume > 0.01f && volume < 0.5f) ? volume + 0.2f : volume;
    if (musicAudioSource) musicAudioSource->setVolume(applied);
}

void SoundManageRace::SetSfxVolume(float volume) {
    // The default 0.45 plays at 0.225, while the log line below reports the value before halving.
    if (sfxAudioSource) sfxAudioSource->setVolume(volume / 2.0f);
    engine::log::info("volume" + engine::log::formatFloat(volume));
}

}  // namespace game
