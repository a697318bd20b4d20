#include "game/scenes/AudioObjects.h"

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/art/Sounds.h"
#include "game/shell/ClickSound.h"
#include "game/shell/ClickSoundKeeper.h"
#include "game/shell/SoundManageRace.h"

namespace game {
namespace {

engine::AudioSource& soundObject(engine::Scene& scene, const std::string& name, std::string_view tag,
                                 std::shared_ptr<engine::AudioClip> clip, bool music) {
    // Roots: only a whole tree can survive a scene change, and the click sound must.
    engine::GameObject& object = scene.createObject(name);
    if (!tag.empty()) object.setTag(std::string(tag));
    auto& source = object.addComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    source.loop = music;
    source.playOnCreate = music;
    return source;
}

}  // namespace

void BuildLobbyAudio(engine::Scene& scene) {
    soundObject(scene, "GameMusic", kGameMusicTag, art::lobbyMusic(), true);
    engine::AudioSource& click = soundObject(scene, "ClickSfx", kClickSfxTag, art::clickSound(), false);
    click.gameObject().addComponent<ClickSoundKeeper>();
}

SoundManageRace& BuildRaceAudio(engine::Scene& scene) {
    engine::AudioSource& music = soundObject(scene, "RaceMusic", "", art::raceMusic(), true);
    // The race's own effects source: the race controls' click, at the race's effects
    // volume (the surviving click-sound object keeps the lobby's setting).
    engine::AudioSource& effects = soundObject(scene, "RaceSfx", "", art::clickSound(), false);
    auto& manager = scene.createObject("soundManageRace").addComponent<SoundManageRace>();
    manager.musicAudioSource = &music;
    manager.sfxAudioSource = &effects;
    return manager;
}

}  // namespace game
