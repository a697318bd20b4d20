/*
 * Lists the scenes in the order start-up, lobby, race; only the race has a preparation step, and
 * its builder receives the result.
 */
#include "game/scenes/BuildList.h"

namespace game {

std::vector<engine::SceneSetup> MakeBuildList() {
    std::vector<engine::SceneSetup> list;
    list.push_back(
        {kStartupSceneName, [](engine::Scene& s, engine::ScenePreparation*) { BuildStartupScene(s); }, {}});
    list.push_back(
        {kLobbySceneName, [](engine::Scene& s, engine::ScenePreparation*) { BuildLobbyScene(s); }, {}});
    list.push_back({kRaceSceneName, BuildRaceScene, PrepareRaceScene});
    return list;
}

}  // namespace game
