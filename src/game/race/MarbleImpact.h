#pragma once
// On the race marble: when a contact begins, tells `clicks` by how much the marble's speed
// changed in that physics step (how hard it hit), and `sparks` (a drawn race's) of a hit at
// least as hard as the clicks' threshold. Of two marbles meeting, only the one created
// first reports, so a knock clicks once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class MarbleClicks;
class MarbleSparks;

class MarbleImpact : public engine::Component {
public:
    MarbleClicks* clicks = nullptr;
    MarbleSparks* sparks = nullptr;

    // Whether the object has a MarbleImpact (one that is not being removed).
    static bool IsCarriedBy(const engine::GameObject& object);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onPhysicsTick() override;
    void onContactBegin(const engine::Contact2D& contact) override;

private:
    // The marble's body, looked up once (components stay with their object until it goes).
    engine::Rigidbody2D* body();
    engine::Rigidbody2D* rb_ = nullptr;
    engine::Vec2 velocityBeforeStep_;
};

}  // namespace game
