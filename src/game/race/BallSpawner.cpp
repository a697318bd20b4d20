#include "game/race/BallSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/image/HtmlColor.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "game/collection/MarbleDisc.h"
#include "game/race/RaceLayers.h"

namespace game {
namespace {

// The length over x, y and z, and the unit vector (the zero vector when too short).
engine::Vec3 normalised(engine::Vec3 v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length <= 0.00001f) return {};
    return {v.x / length, v.y / length, v.z / length};
}

engine::WorldText* firstActiveLabel(engine::GameObject& o) {
    if (o.activeInHierarchy())
        if (auto* label = o.getComponent<engine::WorldText>()) return label;
    for (engine::GameObject* child : o.children())
        if (auto* label = firstActiveLabel(*child)) return label;
    return nullptr;
}

}  // namespace

float BallSpawner::CameraFit(float screenWidth, float screenHeight) {
    float aspect = screenWidth / screenHeight;
    return 0.5625f / aspect;
}

int BallSpawner::PictureSide(float scale) {
    return static_cast<int>(std::nearbyint(scale * 200.0f));
}

void BallSpawner::onStart() {
    if (mainCamera) {
        engine::Vec2 size = screenSize ? screenSize() : engine::Vec2{1080.0f, 1920.0f};
        mainCamera->orthographicHalfHeight *= CameraFit(size.x, size.y);
        baseHalfHeight = mainCamera->orthographicHalfHeight;
    }
    if (engine::GameObject* cage = circleCage.get()) cage->setActive(true);
    if (camera) {
        engine::Vec3 p = camera->worldPosition();
        fixedX = p.x;
        fixedZ = p.z;
    }
    SpawnBalls();
    // The marbles' own starts (the cage's rules among them: no collisions between marbles)
    // come before the first physics step, which already holds their bodies: all of them sit
    // on the spawn point, not pushed apart.
    for (engine::GameObject* m : marbles)
        if (m) scene().startNow(*m);
}

void BallSpawner::SpawnBalls() {
    engine::Vec3 spawn = myObject ? myObject->worldPosition() : engine::Vec3{};
    if (!racingMarbles) return;
    // Whatever door the roster came through (a stored roster, a stored race run again, a
    // Grand Prix), the race starts with its first mostMarbles.
    if (racingMarbles->size() > mostMarbles) {
        engine::log::error("The race's roster has " + std::to_string(racingMarbles->size()) +
                           " marbles; the race runs the first " + std::to_string(mostMarbles));
        racingMarbles = std::make_shared<MarbleList>(
            racingMarbles->begin(), racingMarbles->begin() + static_cast<std::ptrdiff_t>(mostMarbles));
    }
    for (const MarbleRef& marble : *racingMarbles) {
        if (!marble) continue;
        engine::GameObject& copy = scene().instantiate(raceMarbleTemplate);
        copy.transform().localPosition = spawn;
        copy.transform().rotation = 0.0f;
        copy.setName(marble->name);
        if (auto* renderer = copy.getComponent<engine::SpriteRenderer>()) {
            const std::shared_ptr<engine::Sprite> plainSprite = renderer->sprite;
            if (auto colour = engine::parseHtmlColor(marble->color)) renderer->tint = *colour;
            if (!marble->imageBase64.empty()) {
                // The disc is square: its side follows the template's x scale.
                const int side = PictureSide(copy.transform().localScale.x);
                if (auto disc = MarbleDisc(marble->imageBase64, side)) renderer->sprite = std::move(disc);
                // A photo keeps its shine but shows through it.
                if (renderer->sprite != plainSprite) renderer->gloss = photoGloss;
            }
        }
        if (copy.name() == favourite) {
            favourites.push_back(&copy);
            if (auto* body = copy.getComponent<engine::Rigidbody2D>())
                body->setGravityScale(favouriteGravityScale);
        }
        if (auto* label = firstActiveLabel(copy)) label->text = copy.name();
        marbles.push_back(&copy);
    }
}

void BallSpawner::DestroyCircleCage() {
    if (engine::GameObject* cage = circleCage.get()) scene().destroy(*cage);
    engine::physics::setLayerCollision(kRaceMarbleLayer, kRaceMarbleLayer, true);
    hasCageBeenDestroyed = true;
    resumeFrameTicks();  // the marbles are released at the next frame tick
}

engine::GameObject* BallSpawner::GetLeadMarble() const {
    if (marbles.empty()) return nullptr;
    engine::GameObject* lead = marbles.front();
    float leadY = MarblePlace(*lead).y;
    for (engine::GameObject* m : marbles) {
        float y = MarblePlace(*m).y;
        if (y < leadY) {
            lead = m;
            leadY = y;
        }
    }
    return lead;
}

float BallSpawner::ViewZoom() const {
    if (!mainCamera || baseHalfHeight <= 0.0f) return 1.0f;
    return mainCamera->orthographicHalfHeight / baseHalfHeight;
}

void BallSpawner::onFrame() {
    if (circleCage.get()) return;
    if (hasCageBeenDestroyed) ReleaseMarbles();
    // With the cage gone and the marbles released, a race nobody watches (no camera, set
    // with the scene) has nothing more for this tick: only another opening of a cage would.
    if (!camera) return stopFrameTicks();
    FollowLead();
}

void BallSpawner::ReleaseMarbles() {
    hasCageBeenDestroyed = false;
    engine::Vec3 spawn = myObject ? myObject->worldPosition() : engine::Vec3{};
    for (engine::GameObject* m : marbles) {
        engine::Vec3 p = m->worldPosition();
        engine::Vec3 dir = normalised({p.x - spawn.x, p.y - spawn.y, p.z - spawn.z});
        if (auto* body = m->getComponent<engine::Rigidbody2D>())
            body->addImpulse({dir.x * releaseImpulse, dir.y * releaseImpulse});
    }
}

void BallSpawner::FollowLead() {
    // Without a camera (a race nobody watches) there is no one to look for the leader for.
    if (!camera) return;
    target = GetLeadMarble();
    if (!target) return;
    const std::optional<CameraGoal> other = cameraRule ? cameraRule() : std::nullopt;
    engine::Vec3 p = camera->worldPosition();
    engine::Vec3 g{fixedX, other ? other->y : target->worldPosition().y, fixedZ};
    camera->setWorldPosition({p.x + (g.x - p.x) * cameraFollow, p.y + (g.y - p.y) * cameraFollow,
                              p.z + (g.z - p.z) * cameraFollow});
    if (!mainCamera) return;
    // The view grows and shrinks by the same law; with no other rule it goes back to the
    // fitted size (where it stays while the lead marble is followed).
    float& half = mainCamera->orthographicHalfHeight;
    const float goalHalf = other ? other->halfHeight : baseHalfHeight;
    if (half != goalHalf) {
        half += (goalHalf - half) * cameraFollow;
        if (std::fabs(goalHalf - half) < 1e-4f) half = goalHalf;
    }
    if (other && other->keepLow <= other->keepHigh) {
        const float y = camera->worldPosition().y;
        half = std::max({half, y - other->keepLow, other->keepHigh - y});
    }
    if (other) half = std::max(half, other->keepHalfWidth / mainCamera->aspect());
    if (const engine::GameObject* kept = other ? other->follows : target) {
        KeepClearOfHud(*kept);
        // Moved, the view may have to grow again to keep its span; growing round its centre
        // only draws every point nearer the middle, so the marble stays clear of the HUD.
        if (other && other->keepLow <= other->keepHigh) {
            const float y = camera->worldPosition().y;
            half = std::max({half, y - other->keepLow, other->keepHigh - y});
        }
    }
}

void BallSpawner::KeepClearOfHud(const engine::GameObject& marble) {
    if (!hudBand || !mainCamera) return;
    const HudBand band = hudBand();
    const float perPixel = 1.0f / mainCamera->pixelsPerUnit();
    const float half = mainCamera->orthographicHalfHeight;
    float radius = 0.0f;
    if (const auto* circle = marble.getComponent<engine::CircleCollider2D>())
        radius = circle->radius() * marble.transform().localScale.x;
    const float y = marble.worldPosition().y;
    // The camera heights at which the marble's disc lies wholly between the two bands.
    // A little air between the disc and a panel's edge reads as "beside", not "under".
    const float gap = hudGap * perPixel;
    const float lowest = y + radius + gap - half + band.top * perPixel;
    const float highest = y - radius - gap + half - band.bottom * perPixel;
    const engine::Vec3 p = camera->worldPosition();
    const float clamped = lowest <= highest ? std::clamp(p.y, lowest, highest) : (lowest + highest) * 0.5f;
    if (clamped != p.y) camera->setWorldPosition({p.x, clamped, p.z});
}

}  // namespace game
