#pragma once
// The start-up scene's look: a full-screen UI root "splash" with the backdrop, the game
// title "Marble Race", a row of decorative marbles and a "loadingText" label animated
// by a DotsScript. When the preferences store could only be opened read-only (or only in
// memory), a label "saveNotice" tells the player that changes cannot be saved. When the
// store found at start was moved aside (damaged, or another program's), a label
// "keptAsideNotice" names where it was kept.
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

inline constexpr const char* kSaveNoticeName = "saveNotice";
inline constexpr const char* kSaveNoticeText =
    "Your changes cannot be saved: the game's data folder cannot be written";

inline constexpr const char* kKeptAsideNoticeName = "keptAsideNotice";
// The notice's text for the file kept at `path`.
std::string KeptAsideNoticeText(const std::string& path);

engine::GameObject& BuildSplash(engine::Scene& scene);

}  // namespace game
