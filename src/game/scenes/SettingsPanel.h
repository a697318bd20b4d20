#pragma once
// The lobby's settings panel, built under refs.settingsPanel: the title "Settings", the
// labelled sliders "musicVolumeSlider" and "sfxVolumeSlider", the "lobbyButton" that
// goes back to the lobby panel, and the SoundManager (on the child "soundManager") that
// ties the sliders to the music and click sound and to the stored volumes.
//
// Build the lobby's audio objects (BuildLobbyAudio) in the same scene set-up: the
// SoundManager looks them up when the set-up is complete.
#include <functional>

#include "game/scenes/LobbyRefs.h"

namespace game {

// `onLobbyButtonClicked` is what the lobby button does after its click sound (the
// lobby's LobbyScreenManager::OnLobbyButtonClicked).
void BuildSettingsPanel(engine::Scene& scene, LobbyRefs& refs, std::function<void()> onLobbyButtonClicked);

}  // namespace game
