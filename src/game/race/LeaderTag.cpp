#include "game/race/LeaderTag.h"

#include "engine/core/GameObject.h"
#include "engine/render/WorldText.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceStandings.h"

namespace game {

void LeaderTag::onFrame() {
    if (!standings || !text) return;
    engine::GameObject* leader = standings->racing() ? standings->leader() : nullptr;
    text->text = leader ? "1st" : "";
    if (!leader) return;
    const float zoom = spawner ? spawner->ViewZoom() : 1.0f;
    const engine::Vec3 p = leader->worldPosition();
    gameObject().setWorldPosition({p.x, p.y, 0.0f});
    text->offset = height * zoom;
    text->size = size * zoom;
}

}  // namespace game
