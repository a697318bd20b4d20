#include "game/race/MarbleTrails.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/race/BallSpawner.h"

namespace game {
namespace {

constexpr int kTrailOrder = 5;  // under the marbles (10), over the course

}  // namespace

void MarbleTrails::build() {
    engine::Scene& s = scene();
    for (engine::GameObject* m : spawner->marbles) {
        if (!m) continue;
        // A root at the origin: the ribbon's points are world places.
        engine::GameObject& o = s.createObject("trail", nullptr);
        engine::Color colour{1, 1, 1, 1};
        if (auto* look = m->getComponent<engine::SpriteRenderer>()) colour = look->tint;
        auto& ribbon = o.addComponent<engine::ShapeRenderer>();
        ribbon.setRibbon({}, radius * 1.6f, {colour.r, colour.g, colour.b, opacity});
        ribbon.sortingOrder = kTrailOrder;
        trails_.push_back({m, {}, &ribbon});
    }
}

void MarbleTrails::onFrame() {
    if (!spawner) return;
    if (trails_.empty()) {
        if (spawner->marbles.empty()) return;
        build();
    }
    const std::size_t kept = static_cast<std::size_t>(std::max(2, length));
    for (Trail& t : trails_) {
        const engine::Vec3 p = t.marble->worldPosition();
        t.places.push_front({p.x, p.y});
        while (t.places.size() > kept) t.places.pop_back();
        // At rest (or only just placed) there is nothing to draw.
        float travelled = 0.0f;
        for (std::size_t i = 1; i < t.places.size(); ++i)
            travelled += (t.places[i] - t.places[i - 1]).length();
        std::vector<engine::Vec2>& points = t.ribbon->points;
        points.clear();
        if (travelled <= radius * 0.5f) continue;
        // Every second place, and the last: the ribbon keeps its length and its bend, and
        // each of its triangles is one the software renderer blends through a scratch
        // surface of its own (half of them cost as much as every marble's photo).
        for (std::size_t i = 0; i < t.places.size(); i += 2) points.push_back(t.places[i]);
        if (t.places.size() % 2 == 0) points.push_back(t.places.back());
    }
}

}  // namespace game
