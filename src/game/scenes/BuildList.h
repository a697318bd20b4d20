#pragma once
// The game's scenes in build order: start-up (0), lobby (1), race ("Race", 2).
#include <any>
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
// The race is built from the preparation of its load, which holds its set-up: the
// RaceSetup the load was handed, else the stored roster and favourite with the run's
// next seed.
void BuildRaceScene(engine::Scene& scene, engine::ScenePreparation* prepared);
std::unique_ptr<engine::ScenePreparation> PrepareRaceScene(const std::any& argument);

}  // namespace game
