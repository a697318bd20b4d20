/*
 * Makes all specks up front and reuses them as a ring: a hit restarts the next few, wherever they
 * are in their flight, and the frame callback moves, fades and shrinks the live ones until their
 * age runs out.
 */
#include "game/race/MarbleSparks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ShapeRenderer.h"

namespace game {
namespace {

constexpr int kSparkOrder = 12;  // over the marbles
constexpr float kSpeckRadius = 0.05f;
constexpr engine::Color kSpeckColour{1.0f, 0.93f, 0.62f, 1.0f};

}  // namespace

void MarbleSparks::onCreate() {
    engine::Scene& s = scene();
    for (int i = 0; i < poolSize; ++i) {
        Speck speck;
        speck.object = &s.createObject("spark", &gameObject());
        speck.shape = &speck.object->addComponent<engine::ShapeRenderer>();
        speck.shape->setCircle(kSpeckRadius, kSpeckColour);
        speck.shape->sortingOrder = kSparkOrder;
        speck.object->setActive(false);
        specks_.push_back(speck);
    }
}

void MarbleSparks::Spark(engine::Vec2 at, float impactSpeed) {
    // An empty pool would make the remainder below a division by zero.
    if (specks_.empty()) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // An impact of 6 against a full speed of 12 gives 0.5, so the specks leave at 0.75 to 2.25
    // units per second; the floor of 0.2 keeps weak hits moving.
    const float strength = std::clamp(impactSpeed / fullSpeed, 0.2f, 1.0f);
    for (int n = 0; n < perHit; ++n) {
        // The oldest speck goes first when every one is flying.
        Speck& s = specks_[next_];
        // With 60 specks and 5 a hit, the thirteenth hit takes over the specks of the first.
        next_ = (next_ + 1) % specks_.size();
        const float angle = unit(random_) * 6.2831853f;
        const float speed = (1.5f + 3.0f * unit(random_)) * strength;
        s.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        s.age = 0.0f;
        s.live = true;
        s.object->transform().localPosition = {at.x, at.y, 0.0f};
        s.object->setActive(true);
    }
}

int MarbleSparks::flying() const {
    return static_cast<int>(
        std::count_if(specks_.begin(), specks_.end(), [](const Speck& s) { return s.live; }));
}

void MarbleSparks::onFrame() {
    // Unscaled time keeps the fade on the clock when the game's time scale changes.
    const float dt = engine::time::unscaledDeltaTime();
    for (Speck& s : specks_) {
        if (!s.live) continue;
        s.age += dt;
        if (s.age >= lifeSeconds) {
            s.live = false;
            s.object->setActive(false);
            continue;
        }
        engine::Transform& t = s.object->transform();
        t.localPosition.x += s.velocity.x * dt;
        t.localPosition.y += s.velocity.y * dt;
        // Halfway through its life a speck has alpha 0.5 and 0.7 of its full radius.
        const float left = 1.0f - s.age / lifeSeconds;
        s.shape->fill.a = left;
        s.shape->radius = kSpeckRadius * (0.4f + 0.6f * left);
    }
}

}  // namespace game
