#pragma once
// An area (on a trigger collider) that makes `target` active when the first race marble
// enters it: an obstacle that should act only once the race reaches it (a spinner that
// lasts 3 s from when it first becomes active) sleeps until then.
#include "engine/core/Component.h"

namespace game {

class WakeOnMarble : public engine::Component {
public:
    engine::GameObject* target = nullptr;
    bool woken = false;

    void onTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace game
