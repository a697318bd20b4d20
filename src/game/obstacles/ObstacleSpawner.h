#pragma once
// Places one obstacle at each of `obstaclePositions` when the race starts: the positions
// in a uniformly random order, the templates of `obstaclesToSpawn` in list order, over
// and over. Each copy is a root object at the position's world place, unrotated.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/obstacles/ObstacleRandom.h"

namespace game {

class ObstacleSpawner : public engine::Component {
public:
    std::vector<engine::GameObject*> obstaclePositions;
    std::vector<engine::Template> obstaclesToSpawn;
    IndexDraw drawIndex;  // the race's stream (indexDrawFrom)

    void onStart() override;
};

}  // namespace game
