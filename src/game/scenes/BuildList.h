#pragma once
// The game's scenes in build order: start-up (0), lobby (1), race ("Race", 2).
#include <vector>

#include "engine/core/Runtime.h"

namespace game {

inline constexpr const char* kStartupSceneName = "Startup";
inline constexpr const char* kLobbySceneName = "Lobby";
inline constexpr const char* kRaceSceneName = "Race";

std::vector<engine::SceneSetup> MakeBuildList();

// The scene set-ups, one per file.
void BuildStartupScene(engine::Scene& scene);
void BuildLobbyScene(engine::Scene& scene);
void BuildRaceScene(engine::Scene& scene, engine::ScenePreparation* prepared);
std::unique_ptr<engine::ScenePreparation> PrepareRaceScene();

}  // namespace game
