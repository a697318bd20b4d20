#include "game/race/LeaderTag.h"

#include "engine/core/GameObject.h"
#include "engine/render/WorldText.h"
#include "game/race/BallSpawner.h"
#include "game/race/RaceRecord.h"
#include "game/race/RaceStandings.h"

namespace game {

void LeaderTag::onFrame() {
    if (!standings || !text) return;
    // From the winner's crossing the winner's moment names the winner and zooms in on it,
    // where the tag would sit over its name label.
    const bool won = standings->record && standings->record->hasWinner();
    engine::GameObject* leader = standings->racing() && !won ? standings->leader() : nullptr;
    text->text = leader ? "1st" : "";
    if (!leader) return;
    const float zoom = spawner ? spawner->ViewZoom() : 1.0f;
    const engine::Vec3 p = leader->worldPosition();
    gameObject().setWorldPosition({p.x, p.y, 0.0f});
    text->offset = height * zoom;
    text->size = size * zoom;
}

}  // namespace game
