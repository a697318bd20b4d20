/*
 * Hands the spawner a camera goal whenever it asks, through a callback installed at start, and
 * rescales what hangs in the view once a frame. The current mode picks between no goal, which
 * leaves the spawner to its lead-marble rule, a goal on the first favourite, and one built from
 * the extent of the unfinished marbles. Switching mode changes only that choice and the button's
 * text, so the next goal asked for already follows it. The scaling reads the half-height the
 * camera has now, not the goal's.
 */
#include "game/race/CameraDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Keys.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/race/RaceRecord.h"

namespace game {

std::string CameraDirector::ModeText(Mode mode) {
    switch (mode) {
        case Mode::leader:
            return "Leader cam";
        case Mode::favourite:
            return "Favourite cam";
        case Mode::overview:
            return "Overview";
    }
    return {};
}

void CameraDirector::onStart() {
    // Kept before any zoom is applied: scaleLabels multiplies this base afresh every frame, and
    // reading the live scale there would compound the zoom.
    if (backdrop) backdropScale_ = backdrop->transform().localScale;
    if (spawner) {
        // The callback holds a bare pointer to this component, which must therefore outlive the
        // spawner's use of it.
        spawner->cameraRule = [this] { return goal(); };
        if (!hud.empty()) spawner->hudBand = [this] { return HudBandOf(hud); };
    }
    SetMode(mode_);
}

void CameraDirector::SetMode(Mode mode) {
    mode_ = mode;
    if (buttonText) buttonText->text = ModeText(mode_);
}

void CameraDirector::CycleMode() {
    const bool hasFavourite = spawner && !spawner->favourites.empty();
    switch (mode_) {
        case Mode::leader:
            SetMode(hasFavourite ? Mode::favourite : Mode::overview);
            break;
        case Mode::favourite:
            SetMode(Mode::overview);
            break;
        case Mode::overview:
            SetMode(Mode::leader);
            break;
    }
}

BallSpawner::HudBand CameraDirector::HudBandOf(const std::vector<engine::GameObject*>& hud) {
    BallSpawner::HudBand band;
    for (const engine::GameObject* o : hud) {
        const engine::RectTransform* rt = o ? engine::rectOf(*o) : nullptr;
        if (!rt || !o->activeInHierarchy()) continue;
        const engine::Rect r = rt->rect();
        // A panel beside the course's column covers none of it.
        if (r.x >= engine::kReferenceWidth || r.x + r.w <= 0.0f) continue;
        // Heights grow downwards here and the panel's middle decides its edge: y 20 and height 60
        // put the middle at 50, so in the upper half it covers 80 from the top. Panels on one edge
        // are not summed; the deepest counts.
        if (r.y + r.h * 0.5f > engine::kReferenceHeight * 0.5f)
            band.bottom = std::max(band.bottom, engine::kReferenceHeight - r.y);
        else
            band.top = std::max(band.top, r.y + r.h);
    }
    return band;
}

std::optional<BallSpawner::CameraGoal> CameraDirector::OverviewGoal(
    const std::vector<engine::GameObject*>& unfinished, float baseHalfHeight, float radius, float centreX) {
    if (unfinished.empty()) return std::nullopt;
    float low = unfinished.front()->worldPosition().y, high = low, side = 0.0f;
    for (const engine::GameObject* m : unfinished) {
        const engine::Vec3 p = m->worldPosition();
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        side = std::max(side, std::fabs(p.x - centreX));
    }
    BallSpawner::CameraGoal g;
    g.y = (low + high) * 0.5f;
    // With heights from -10 to 2, radius 0.5 and margin 1 this needs 6 + 0.5 + 1 = 7.5: a base of
    // 5 gives way to it, a base of 9 stays.
    g.halfHeight = std::max(baseHalfHeight, (high - low) * 0.5f + radius + overviewMargin);
    g.keepLow = low - radius;
    g.keepHigh = high + radius;
    g.keepHalfWidth = side + radius;
    return g;
}

std::optional<BallSpawner::CameraGoal> CameraDirector::goal() const {
    if (!spawner) return std::nullopt;
    switch (mode_) {
        case Mode::leader:
            return std::nullopt;
        case Mode::favourite: {
            if (spawner->favourites.empty()) return std::nullopt;
            BallSpawner::CameraGoal g;
            g.y = spawner->favourites.front()->worldPosition().y;
            g.halfHeight = spawner->baseHalfHeight;
            g.follows = spawner->favourites.front();
            return g;
        }
        case Mode::overview: {
            std::vector<engine::GameObject*> unfinished;
            float radius = 0.0f;
            for (engine::GameObject* m : spawner->marbles) {
                // Without a record every marble counts as unfinished.
                if (record && record->finishTime(*m)) continue;
                unfinished.push_back(m);
                if (auto* circle = m->getComponent<engine::CircleCollider2D>())
                    radius = std::max(radius, circle->radius() * m->transform().localScale.x);
            }
            // With no unfinished marble this is empty, which also keeps the min_element result
            // below from being dereferenced on an empty list.
            std::optional<BallSpawner::CameraGoal> g =
                OverviewGoal(unfinished, spawner->baseHalfHeight, radius, spawner->fixedX);
            // The lowest of them, the race's leader until the winner is through, stays clear
            // of the HUD.
            if (g)
                g->follows = *std::min_element(unfinished.begin(), unfinished.end(),
                                               [](const engine::GameObject* a, const engine::GameObject* b) {
                                                   return a->worldPosition().y < b->worldPosition().y;
                                               });
            return g;
        }
    }
    return std::nullopt;
}

void CameraDirector::onFrame() {
    if (engine::keys::pressed(cycleKey)) CycleMode();
    scaleLabels();
}

void CameraDirector::scaleLabels() {
    // A zero base height would make the zoom below a division by zero.
    if (!spawner || !spawner->mainCamera || spawner->baseHalfHeight <= 0.0f) return;
    // Filled on the first frame that finds labels, while their sizes are still unscaled; marbles
    // added later get no entry.
    if (labels_.empty())
        for (engine::GameObject* m : spawner->marbles)
            for (engine::GameObject* child : m->children())
                if (auto* text = child->getComponent<engine::WorldText>())
                    labels_.push_back({text, text->size});
    // A half-height of 15 over a base of 10 gives 1.5, so a label of size 2 is drawn at 3.
    const float zoom = spawner->mainCamera->orthographicHalfHeight / spawner->baseHalfHeight;
    if (backdrop) {
        // The backdrop fills what the camera shows: the view's size, and its centre, which a
        // close-up turns off the camera's object (viewOffset).
        engine::Transform& t = backdrop->transform();
        t.localScale = {backdropScale_.x * zoom, backdropScale_.y * zoom};
        const engine::Vec2 offset = spawner->mainCamera->viewOffset;
        t.localPosition = {offset.x, offset.y, t.localPosition.z};
    }
    // Only the labels can skip an unchanged zoom; the backdrop is set before this because
    // viewOffset may move without it.
    if (zoom == labelsZoom_) return;
    labelsZoom_ = zoom;
    for (const Label& l : labels_) l.text->size = l.size * zoom;
}

}  // namespace game
