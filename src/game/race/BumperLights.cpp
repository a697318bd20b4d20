#include "game/race/BumperLights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Contact2D.h"
#include "engine/render/ShapeRenderer.h"

namespace game {
namespace {

engine::Color blend(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void BumperLights::Add(const engine::Collider2D& collider, engine::GameObject& look,
                       engine::ShapeRenderer& rim, engine::ShapeRenderer& face, engine::Color flash) {
    byCollider_[&collider] = lamps_.size();
    lamps_.push_back({&look, &rim, &face, rim.fill, face.fill, flash});
}

void BumperLights::Hit(const engine::Collider2D& collider) {
    auto it = byCollider_.find(&collider);
    if (it == byCollider_.end()) return;
    Lamp& lamp = lamps_[it->second];
    if (lamp.lit <= 0.0f) litNow_.push_back(it->second);
    lamp.lit = 1.0f;
    show(lamp);
}

float BumperLights::Lit(const engine::Collider2D& collider) const {
    auto it = byCollider_.find(&collider);
    return it == byCollider_.end() ? 0.0f : lamps_[it->second].lit;
}

void BumperLights::onContactBegin(const engine::Contact2D& contact) {
    if (contact.collider) Hit(*contact.collider);
}

void BumperLights::onFrame() {
    const float fade = flashSeconds > 0.0f ? engine::time::deltaTime() / flashSeconds : 1.0f;
    for (std::size_t i = 0; i < litNow_.size();) {
        Lamp& lamp = lamps_[litNow_[i]];
        lamp.lit = std::max(0.0f, lamp.lit - fade);
        show(lamp);
        if (lamp.lit <= 0.0f) {
            litNow_[i] = litNow_.back();
            litNow_.pop_back();
        } else {
            ++i;
        }
    }
}

void BumperLights::show(Lamp& lamp) {
    // Eased, so the flash is bright for most of its time and slips away at the end.
    const float t = lamp.lit * lamp.lit * (3.0f - 2.0f * lamp.lit);
    lamp.rim->fill = blend(lamp.rimColour, lamp.flash, t);
    lamp.face->fill = blend(lamp.faceColour, lamp.flash, t * 0.8f);
    // In a few steps: every size a bumper is drawn at is a disc the renderer keeps, and a
    // size that changed every frame would be a new one every frame.
    const float s = 1.0f + swell * std::round(t * 4.0f) / 4.0f;
    lamp.look->transform().localScale = {s, s};
}

}  // namespace game
