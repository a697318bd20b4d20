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
        Trail trail{m, {}, {}};
        // A root at the origin: the strokes' points are world places.
        engine::GameObject& o = s.createObject("trail", nullptr);
        engine::Color colour{1, 1, 1, 1};
        if (auto* look = m->getComponent<engine::SpriteRenderer>()) colour = look->tint;
        for (int k = 0; k < pieces; ++k) {
            auto& stroke = o.addComponent<engine::ShapeRenderer>();
            const float fade = 1.0f - static_cast<float>(k) / pieces;
            stroke.setPolyline({}, radius * 2.0f * (0.25f + 0.5f * fade),
                               {colour.r, colour.g, colour.b, opacity * fade * fade});
            stroke.sortingOrder = kTrailOrder;
            trail.strokes[k] = &stroke;
        }
        trails_.push_back(std::move(trail));
    }
}

void MarbleTrails::onFrame() {
    if (!spawner) return;
    if (trails_.empty()) {
        if (spawner->marbles.empty()) return;
        build();
    }
    const std::size_t kept = static_cast<std::size_t>(std::max(2, length));
    const std::size_t per = (kept - 1 + pieces - 1) / pieces;  // segments a stroke covers
    for (Trail& t : trails_) {
        const engine::Vec3 p = t.marble->worldPosition();
        t.places.push_front({p.x, p.y});
        while (t.places.size() > kept) t.places.pop_back();
        // At rest (or only just placed) there is nothing to draw.
        float travelled = 0.0f;
        for (std::size_t i = 1; i < t.places.size(); ++i)
            travelled += (t.places[i] - t.places[i - 1]).length();
        const bool moving = travelled > radius * 0.5f;
        for (int k = 0; k < pieces; ++k) {
            std::vector<engine::Vec2>& points = t.strokes[k]->points;
            points.clear();
            if (!moving) continue;
            const std::size_t from = static_cast<std::size_t>(k) * per;
            for (std::size_t i = from; i <= from + per && i < t.places.size(); ++i)
                points.push_back(t.places[i]);
            if (points.size() < 2) points.clear();
        }
    }
}

}  // namespace game
