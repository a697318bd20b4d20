#pragma once
// The tag of the click-sound object and the look-up of the one that stays: the first
// object tagged so in creation order that is not being removed. Survivors of a scene
// change are placed before everything the new scene builds, so this is the click-sound
// object that came through the race, not the lobby's fresh (doomed) copy.
#include <string_view>

namespace engine {
class AudioSource;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

inline constexpr std::string_view kClickSfxTag = "ClickSfx";
inline constexpr std::string_view kGameMusicTag = "GameMusic";

// The surviving click-sound object of `scene`, or null.
engine::GameObject* survivingClickObject(const engine::Scene& scene);
// Its audio source, or null.
engine::AudioSource* survivingClickSource(const engine::Scene& scene);

}  // namespace game
