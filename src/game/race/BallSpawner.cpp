#include "game/race/BallSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/image/HtmlColor.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "game/collection/MarblePicture.h"
#include "game/race/RaceLayers.h"
#include "game/race/RacePictureCache.h"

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

std::shared_ptr<engine::Picture> decodePicture(const std::string& base64) {
    auto sprite = DecodePictureStrict(base64);
    return sprite ? sprite->picture : nullptr;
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
                const engine::Vec2 scale = copy.transform().localScale;
                const int width = PictureSide(scale.x), height = PictureSide(scale.y);
                if (auto kept = RacePictureCache::Find(marble->imageBase64, width, height)) {
                    renderer->sprite = kept;
                } else {
                    auto found = preparedPictures.find(marble.get());
                    auto picture =
                        found != preparedPictures.end() ? found->second : decodePicture(marble->imageBase64);
                    if (picture) {
                        renderer->sprite =
                            engine::makeSprite(ApplyCircularMask(*ScaleTexture(*picture, width, height)));
                        RacePictureCache::Keep(marble->imageBase64, width, height, renderer->sprite);
                    }
                }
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

std::shared_ptr<engine::Picture> BallSpawner::ScaleTexture(const engine::Picture& source, int targetWidth,
                                                           int targetHeight) {
    // The bilinear resampling of the picture pipeline, so a run without a renderer gives
    // the same pixels as one with.
    auto out = game::ScaleTexture(source, targetWidth, targetHeight);
    if (out->format() != engine::PixelFormat::rgba32) {
        auto rgba =
            std::make_shared<engine::Picture>(out->width(), out->height(), engine::PixelFormat::rgba32);
        for (int y = 0; y < out->height(); ++y)
            for (int x = 0; x < out->width(); ++x) rgba->setPixel(x, y, out->getPixel(x, y));
        rgba->finish();
        return rgba;
    }
    return out;
}

std::shared_ptr<engine::Picture> BallSpawner::ApplyCircularMask(const engine::Picture& source) {
    const int w = source.width(), h = source.height();
    auto out = std::make_shared<engine::Picture>(w, h, engine::PixelFormat::rgba32);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            // Rows counted from the bottom; the circle is symmetric, so the same pixels.
            float dx = static_cast<float>(x) / static_cast<float>(w - 1) - 0.5f;
            float dy = static_cast<float>(y) / static_cast<float>(h - 1) - 0.5f;
            int row = h - 1 - y;
            if (std::sqrt(dx * dx + dy * dy) > 0.5f)
                out->setPixel(x, row, {0, 0, 0, 0});
            else
                out->setPixel(x, row, source.getPixel(x, row));
        }
    }
    out->finish();
    return out;
}

void BallSpawner::DestroyCircleCage() {
    if (engine::GameObject* cage = circleCage.get()) scene().destroy(*cage);
    engine::physics::setLayerCollision(kRaceMarbleLayer, kRaceMarbleLayer, true);
    hasCageBeenDestroyed = true;
}

engine::GameObject* BallSpawner::GetLeadMarble() const {
    if (marbles.empty()) return nullptr;
    engine::GameObject* lead = marbles.front();
    float leadY = lead->worldPosition().y;
    for (engine::GameObject* m : marbles) {
        float y = m->worldPosition().y;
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
    target = GetLeadMarble();
    if (!target || !camera) return;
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
}

}  // namespace game
