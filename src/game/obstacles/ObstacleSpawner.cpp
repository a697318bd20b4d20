#include "game/obstacles/ObstacleSpawner.h"

#include <cstddef>

#include "engine/core/GameObject.h"

namespace game {

void ObstacleSpawner::onStart() {
    if (obstaclesToSpawn.empty()) return;
    std::vector<engine::GameObject*> positions = obstaclePositions;
    std::size_t k = 0;
    while (!positions.empty()) {
        const int i = drawOrLow(drawIndex, 0, static_cast<int>(positions.size()), "ObstacleSpawner");
        engine::GameObject* at = positions[static_cast<std::size_t>(i)];
        if (at) {
            // Placed before the copy's components are created, so that its body is built
            // where it stands instead of being swept there from the origin.
            engine::Scene::BuildScope scope(scene());
            engine::GameObject& copy = scene().instantiate(obstaclesToSpawn[k], nullptr);
            copy.transform().localPosition = at->worldPosition();
            copy.transform().rotation = 0.0f;
        }
        positions.erase(positions.begin() + i);
        k = (k + 1) % obstaclesToSpawn.size();
    }
}

}  // namespace game
