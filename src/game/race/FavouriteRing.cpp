#include "game/race/FavouriteRing.h"

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "game/race/BallSpawner.h"

namespace game {

void FavouriteRing::onFrame() {
    if (!spawner) return;
    if (!marble_ && !spawner->favourites.empty()) marble_ = spawner->favourites.front();
    if (auto* look = gameObject().getComponent<engine::ShapeRenderer>()) look->setEnabled(marble_ != nullptr);
    if (!marble_) return;
    const engine::Vec3 p = marble_->worldPosition();
    gameObject().setWorldPosition({p.x, p.y, 0.0f});
    const float zoom = spawner->ViewZoom();
    gameObject().transform().localScale = {zoom, zoom};
}

}  // namespace game
