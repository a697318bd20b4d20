/*
 * Moves and sizes the ring each frame after working out which object, if any, is drawn for the
 * favourite marble.
 */
#include "game/race/FavouriteRing.h"

#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/race/BallSpawner.h"

namespace game {

void FavouriteRing::onFrame() {
    if (!spawner) return;
    // Once found, the marble is kept; until then each frame looks again.
    if (!marble_ && !spawner->favourites.empty()) marble_ = spawner->favourites.front();
    const engine::GameObject* drawn = marble_;
    if (marble_ && standIn)
        if (const engine::GameObject* other = standIn(*marble_)) drawn = other;
    if (drawn == marble_ && marble_)
        if (const auto* sprite = marble_->getComponent<engine::SpriteRenderer>();
            sprite && !sprite->enabled())
            drawn = nullptr;
    if (auto* look = gameObject().getComponent<engine::ShapeRenderer>()) look->setEnabled(drawn != nullptr);
    if (!drawn) return;
    const engine::Vec3 p = drawn->worldPosition();
    gameObject().setWorldPosition({p.x, p.y, 0.0f});
    const float zoom = spawner->ViewZoom();
    gameObject().transform().localScale = {zoom, zoom};
}

}  // namespace game
