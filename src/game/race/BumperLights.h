#pragma once
// On the course's body: the pegs are bumpers that light up for a moment when a marble hits
// them. Each lamp is a peg's collider with the shapes that draw it; a contact that begins
// on the collider lights it fully, and it fades back to its own colours over
// `flashSeconds` of game time, swelling a little while lit. Only a race that is drawn has
// one.
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/image/Color.h"

namespace engine {
class Collider2D;
class GameObject;
class ShapeRenderer;
}  // namespace engine

namespace game {

class BumperLights : public engine::Component {
public:
    float flashSeconds = 0.35f;
    float swell = 0.18f;  // how much bigger a fully lit bumper is drawn

    // A lamp: `collider` lights `look` (the object drawn for it, scaled while lit), whose
    // `rim` and `face` turn to `flash` when lit.
    void Add(const engine::Collider2D& collider, engine::GameObject& look, engine::ShapeRenderer& rim,
             engine::ShapeRenderer& face, engine::Color flash);
    // Lights the lamp of `collider` (nothing for another collider).
    void Hit(const engine::Collider2D& collider);
    // How lit the lamp of `collider` is: 1 just hit, 0 at rest (and for another collider).
    float Lit(const engine::Collider2D& collider) const;

    void onFrame() override;
    void onContactBegin(const engine::Contact2D& contact) override;

private:
    struct Lamp {
        engine::GameObject* look;
        engine::ShapeRenderer* rim;
        engine::ShapeRenderer* face;
        engine::Color rimColour, faceColour, flash;
        float lit = 0.0f;
    };
    void show(Lamp& lamp);
    std::vector<Lamp> lamps_;
    std::unordered_map<const engine::Collider2D*, std::size_t> byCollider_;
    std::vector<std::size_t> litNow_;  // the lamps still fading, so a frame looks at no other
};

}  // namespace game
