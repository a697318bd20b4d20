#pragma once
// The start-up scene's look: a full-screen UI root "splash" with the backdrop, the game
// title "Marble Race", a row of decorative marbles and a "loadingText" label animated
// by a DotsScript. When the preferences store could only be opened read-only (or only in
// memory), a label "saveNotice" tells the player that changes cannot be saved.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

inline constexpr const char* kSaveNoticeName = "saveNotice";
inline constexpr const char* kSaveNoticeText =
    "Your changes cannot be saved: the game's data folder cannot be written";

engine::GameObject& BuildSplash(engine::Scene& scene);

}  // namespace game
