/*
 * Runs a one-off show over the winner from a single clock. MarbleFinished starts it and makes the
 * confetti as scene objects; onFrame then advances the clock by unscaled time, sets the camera
 * from it and moves the pieces. The show is over when the camera's three phases have passed and
 * the confetti is gone, whichever comes last.
 */
#include "game/race/WinnerMoment.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/art/Theme.h"
#include "game/store/PreferenceKeys.h"

namespace game {
namespace {

constexpr float kConfettiGravity = 7.0f;  // world units per second squared
constexpr int kConfettiOrder = 30;        // over the marbles

// Flat at both ends, so a motion starts and stops softly: 0.25 gives about 0.16, 0.5 gives 0.5.
// The clamp matters to the confetti's fade, which passes values below 0.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void WinnerMoment::MarbleFinished(engine::GameObject& marble) {
    // started_ is not cleared again, so later marbles change nothing, even once the show is over.
    if (started_) return;
    started_ = true;
    winner_ = &marble;
    // Read before the first zoomed frame, as onFrame scales this value and puts it back at the
    // end. Left at 0 without a camera, it keeps onFrame off the camera.
    if (camera) baseHalfHeight_ = camera->orthographicHalfHeight;
    if (jingle) {
        jingle->setVolume(engine::Preferences::get().getFloat(kSfxVolumeKey, 0.0f));
        jingle->play();
    }
    const engine::Vec3 p = marble.worldPosition();
    burst({p.x, p.y});
}

void WinnerMoment::burst(engine::Vec2 at) {
    // Its own numbers: the race's random stream must not see the confetti.
    std::minstd_rand random(0x5eed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const engine::Color colours[] = {
        theme::accent, theme::secondary, theme::danger, theme::success, {0.761f, 0.486f, 1.0f, 1.0f},
        theme::text};
    engine::Scene& s = scene();
    for (int i = 0; i < confettiCount; ++i) {
        engine::GameObject& o = s.createObject("confetti", nullptr);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        o.transform().rotation = unit(random) * 360.0f;
        auto& shape = o.addComponent<engine::ShapeRenderer>();
        shape.setRoundedRect(0.18f, 0.09f, 0.02f, colours[i % std::size(colours)]);
        shape.sortingOrder = kConfettiOrder;
        // Up and out in a fan, some faster than others.
        const float angle = (20.0f + 140.0f * unit(random)) * 3.14159265f / 180.0f;
        const float speed = 4.0f + 7.0f * unit(random);
        confetti_.push_back(
            {&o, &shape, {std::cos(angle) * speed, std::sin(angle) * speed}, (unit(random) - 0.5f) * 900.0f});
    }
}

void WinnerMoment::onFrame() {
    if (!started_ || over_) return;
    const float dt = engine::time::unscaledDeltaTime();
    clock_ += dt;

    if (camera && baseHalfHeight_ > 0.0f) {
        // With the defaults the camera closes in until 0.35 s, holds until 1.65 s and is back at
        // 2.25 s. At 0.175 s closeness is 0.5 and zoomNow_ is 0.8.
        const float outStart = zoomInSeconds + holdSeconds;
        float closeness = 0.0f;  // 0 as it was, 1 closest
        if (clock_ < zoomInSeconds)
            closeness = ease(clock_ / zoomInSeconds);
        else if (clock_ < outStart)
            closeness = 1.0f;
        else if (clock_ < outStart + zoomOutSeconds)
            closeness = 1.0f - ease((clock_ - outStart) / zoomOutSeconds);
        zoomNow_ = 1.0f + (zoom - 1.0f) * closeness;
        const bool closing = clock_ < outStart + zoomOutSeconds;
        camera->orthographicHalfHeight = closing ? baseHalfHeight_ * zoomNow_ : baseHalfHeight_;
        // The view turns onto the winner; the camera's object keeps following its rule.
        const engine::Vec3 eye = camera->gameObject().worldPosition();
        const engine::Vec3 w = winner_ ? winner_->worldPosition() : eye;
        camera->viewOffset = closing ? engine::Vec2{(w.x - eye.x) * closeness, (w.y - eye.y) * closeness}
                                     : engine::Vec2{0.0f, 0.0f};
    }

    const float life = std::clamp(clock_ / confettiSeconds, 0.0f, 1.0f);
    for (Piece& p : confetti_) {
        // The drag factor below stops at 0, since a frame longer than 0.625 s would otherwise turn
        // the velocity round.
        p.velocity.y -= kConfettiGravity * dt;
        // Paper flutters: the air holds it back.
        p.velocity = p.velocity * std::max(0.0f, 1.0f - 1.6f * dt);
        engine::Transform& t = p.object->transform();
        t.localPosition.x += p.velocity.x * dt;
        t.localPosition.y += p.velocity.y * dt;
        t.rotation += p.spin * dt;
        // Opaque for the first 60% of the confetti's life, then fading: at 80% the alpha is 0.5.
        p.shape->fill.a = 1.0f - ease((life - 0.6f) / 0.4f);
    }
    if (life >= 1.0f) {
        // confetti_ holds bare pointers, so it is emptied in the same step as its objects are
        // destroyed.
        for (Piece& p : confetti_) scene().destroy(*p.object);
        confetti_.clear();
    }
    if (clock_ >= zoomInSeconds + holdSeconds + zoomOutSeconds && confetti_.empty()) {
        zoomNow_ = 1.0f;
        over_ = true;
    }
}

}  // namespace game
