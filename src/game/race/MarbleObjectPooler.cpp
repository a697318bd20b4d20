/*
 * Fills a queue with inactive copies at creation, lends from its front and takes back at its end,
 * while one static pointer names the pool in use.
 */
#include "game/race/MarbleObjectPooler.h"

#include "engine/core/GameObject.h"

namespace game {

MarbleObjectPooler* MarbleObjectPooler::Instance = nullptr;

void MarbleObjectPooler::onCreate() {
    // A duplicate returns before filling, so its own queue stays empty.
    if (Instance && Instance != this) {
        scene().destroy(gameObject());
        return;
    }
    Instance = this;
    if (!poolTemplate) return;
    for (int i = 0; i < poolSize; ++i) {
        engine::GameObject& copy = scene().instantiate(poolTemplate);
        copy.setActive(false);
        marblePool_.push_back(&copy);
    }
}

void MarbleObjectPooler::onDestroy() {
    // A duplicate's removal must leave the first pooler registered.
    if (Instance == this) Instance = nullptr;
}

engine::GameObject* MarbleObjectPooler::GetMarble() {
    if (marblePool_.empty()) return nullptr;
    engine::GameObject* marble = marblePool_.front();
    marblePool_.pop_front();
    marble->setActive(true);
    return marble;
}

void MarbleObjectPooler::ReturnMarble(engine::GameObject& marble) {
    marble.setActive(false);
    marblePool_.push_back(&marble);
}

}  // namespace game
