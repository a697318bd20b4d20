/*
 * Stores the collider settings and passes changes on to the physics world. The setters end in
 * markDirty(), which sets the flag, raises a process-wide counter and, once onCreate() has
 * registered the collider, tells the world at once. onDestroy() ends that registration.
 */
#include "engine/physics/Collider2D.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

GameObject& Contact2D::otherObject() const {
    return otherCollider->gameObject();
}

void Collider2D::setTrigger(bool trigger) {
    trigger_ = trigger;
    markDirty();
}
void Collider2D::setFriction(float friction) {
    friction_ = friction;
    markDirty();
}
void Collider2D::setRestitution(float restitution) {
    restitution_ = restitution;
    markDirty();
}
void Collider2D::setDensity(float density) {
    density_ = density;
    markDirty();
}
void Collider2D::setSurfaceSpeed(float speed) {
    surfaceSpeed_ = speed;
    // Made anew, its fixtures begin their contacts again, which take the new speed.
    markDirty();
}
void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    markDirty();
}
namespace {
std::atomic<std::uint64_t> dirtyMarkCount{0};
}

std::uint64_t Collider2D::dirtyMarks() {
    // Relaxed order keeps the count itself exact but orders no other memory between threads.
    return dirtyMarkCount.load(std::memory_order_relaxed);
}

void Collider2D::markDirty() {
    dirty_ = true;
    dirtyMarkCount.fetch_add(1, std::memory_order_relaxed);
    if (!registered_) return;  // built when created
    // The cast gives null when the scene has no physics of this type; the change then stays a
    // mark.
    if (auto* world = dynamic_cast<PhysicsWorld*>(scene().physics())) world->colliderChanged(*this);
}

void Collider2D::onCreate() {
    registered_ = true;
    PhysicsWorld::of(scene()).addCollider(*this);
}

void Collider2D::onDestroy() {
    // A collider that was never created, or is destroyed twice, has nothing to remove.
    if (!registered_) return;
    registered_ = false;
    if (auto* world = dynamic_cast<PhysicsWorld*>(scene().physics())) world->removeCollider(*this);
}

}  // namespace engine
