#include "game/race/CircleMotion.h"

#include <cmath>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/race/RaceLayers.h"

namespace game {
namespace {

constexpr float kSlowestLaunch = 30.0f;
constexpr float kFastestLaunch = 80.0f;

bool isRaceMarble(const engine::Contact2D& contact) {
    // Compared as a view: the lengths first, with no count of the literal's length.
    return contact.otherCollider &&
           std::string_view(contact.otherObject().tag()) == std::string_view("marble");
}

}  // namespace

void CircleMotion::onStart() {
    if (random) {
        rotationSpeed = random->range(kSlowestLaunch, kFastestLaunch);
    } else {
        engine::log::error("CircleMotion: no random stream set; hand it the race's stream");
        rotationSpeed = kSlowestLaunch;
    }
    if (auto* body = gameObject().getComponent<engine::Rigidbody2D>())
        body->setVelocity({-rotationSpeed, 0.0f});
    engine::physics::setLayerCollision(kRaceMarbleLayer, kRaceMarbleLayer, false);
    engine::physics::setLayerCollision(kRaceMarbleLayer, kRaceIgnoredLayer, false);
    listenWhileItCanAct();
    startRoutine(DelayCollision());
}

engine::Routine CircleMotion::DelayCollision() {
    co_await engine::waitSeconds(collisionDelay);
    canCollide = true;
    listenWhileItCanAct();
}

void CircleMotion::listenWhileItCanAct() {
    // Every step brings a stay for each wall and peg a marble rolls on, and a stay can do
    // something only for a marble timed at its contact's begin: until one is, the world
    // need not call at all.
    listenForStays(canCollide && !collisionTimeTracker.empty());
}

void CircleMotion::onContactBegin(const engine::Contact2D& contact) {
    if (!canCollide || !isRaceMarble(contact)) return;
    collisionTimeTracker.try_emplace(&contact.otherObject(), engine::time::now());
    listenWhileItCanAct();
}

void CircleMotion::onContactStay(const engine::Contact2D& contact) {
    // Only a marble timed at its contact's begin is in the tracker, so an empty tracker or
    // an object not in it ends the look before the tag is compared; the tag is checked
    // after. (The world calls only while the tracker holds one, unless the fields were set
    // from outside.)
    if (!canCollide || collisionTimeTracker.empty() || !contact.otherCollider) return;
    auto it = collisionTimeTracker.find(&contact.otherObject());
    if (it == collisionTimeTracker.end()) return;
    // A marble timed at its begin is nearly always not stuck yet: the clock is asked before
    // the tag, which costs more.
    if (engine::time::now() - it->second <= stuckAfter || !isRaceMarble(contact)) return;
    engine::Vec3 self = gameObject().worldPosition();
    engine::Vec3 other = contact.otherObject().worldPosition();
    engine::Vec3 d{other.x - self.x, other.y - self.y, other.z - self.z};
    float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    engine::Vec2 dir = length <= 0.00001f ? engine::Vec2{} : engine::Vec2{d.x / length, d.y / length};
    if (auto* body = gameObject().getComponent<engine::Rigidbody2D>())
        body->addImpulse(dir * -forceAppliedOnStuck);
    collisionTimeTracker.erase(it);
    listenWhileItCanAct();
}

void CircleMotion::onContactEnd(const engine::Contact2D& contact) {
    if (!canCollide || !isRaceMarble(contact)) return;
    collisionTimeTracker.erase(&contact.otherObject());
    listenWhileItCanAct();
}

}  // namespace game
