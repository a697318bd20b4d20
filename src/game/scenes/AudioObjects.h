#pragma once
// The sound objects of the lobby and the race scene.
//
// Lobby: "GameMusic" (tagged "GameMusic"), a looping lobby music source that starts on
// creation; "ClickSfx" (tagged "ClickSfx"), a root object with the click source and a
// ClickSoundKeeper, so that one click-sound object lives on across scene changes.
// Race: "RaceMusic" (looping race music, started on creation), "RaceSfx" (the race's
// effects source) and "soundManageRace" with the SoundManageRace that applies the stored
// volumes to both.
namespace engine {
class Scene;
}

namespace game {

class SoundManageRace;

void BuildLobbyAudio(engine::Scene& scene);
SoundManageRace& BuildRaceAudio(engine::Scene& scene);

}  // namespace game
