#pragma once
// What the physics world keeps of each body, and the conversions between the engine's
// terms (degrees, transforms of a hierarchy) and the library's (radians, one body per
// object). Seen only by the physics module's own files: the rest of the engine knows a
// body as the opaque PhysicsBody of PhysicsWorld.h.
#include <box2d/box2d.h>

#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HookHandlers.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

class Collider2D;
struct PhysicsJournal;

namespace physics {
inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// The library's solver iterations of every step, the game's and a replay's alike.
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
}  // namespace physics

struct ColliderFixtures {
    Collider2D* collider;
    std::vector<b2Fixture*> fixtures;
    std::vector<std::uint32_t> serials;  // the world's names of `fixtures`, for a journal
};

class PhysicsBody {
public:
    GameObject* object = nullptr;
    Rigidbody2D* rb = nullptr;  // null: a static body for colliders alone
    b2Body* body = nullptr;
    std::uint32_t serial = 0;  // the world's name of this body, for a journal
    // The world's journal while one records (null: off, the one check a change costs).
    PhysicsJournal* const* journal = nullptr;
    std::vector<ColliderFixtures> colliders;
    Vec2 lastPosition;
    float lastRotation = 0.0f;
    Vec2 builtScale{1.0f, 1.0f};
    // Collider2D::dirtyMarks() when this body's colliders were last looked at: with no
    // mark since, none of them can be dirty.
    std::uint64_t checkedAtMark = ~std::uint64_t{0};
    bool needsRebuild = true;
    // A kinematic body moved by code this step: where the move ends and the velocity
    // that code itself gave the body.
    bool movedByCode = false;
    Vec2 moveTarget;
    float moveTargetRotation = 0.0f;
    Vec2 ownVelocity;
    float ownAngularVelocity = 0.0f;
    // A kinematic body moved by code that the last step left a rounding away from where
    // the code put it: placed there exactly once the code stops moving it.
    bool offTarget = false;
    // The components of the object that may handle each event hook (a course body holds
    // hundreds of colliders, a marble many components, and most of them handle none).
    HookHandlers hooks;
};

namespace physics {

inline b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::kinematicBody:
            return b2_kinematicBody;
        case BodyType::staticBody:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

// An object's rotation in the world (degrees): its own and its parents'.
inline float worldRotation(const GameObject& o) {
    float r = 0.0f;
    for (const GameObject* p = &o; p; p = p->parent()) r += p->transform().rotation;
    return r;
}

// An object's scale in the world: its own and its parents'.
inline Vec2 worldScale(const GameObject& o) {
    Vec2 s{1.0f, 1.0f};
    for (const GameObject* p = &o; p; p = p->parent()) {
        s.x *= p->transform().localScale.x;
        s.y *= p->transform().localScale.y;
    }
    return s;
}

inline Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

inline PhysicsBody* bodyOf(b2Fixture* f) {
    return reinterpret_cast<PhysicsBody*>(f->GetBody()->GetUserData().pointer);
}

// Gives a contact that begins between solid fixtures the surface speeds of their
// colliders (Collider2D::surfaceSpeed). The library's tangent speed makes friction drive
// the touching surfaces' relative speed along the contact's tangent, (n.y, -n.x) for the
// normal n from A to B, which is clockwise round A and anticlockwise round B: so both
// colliders' clockwise speeds simply add, whichever of the two is A. A contact keeps the
// speed for as long as it lives, so it is set once, when the contact begins.
inline void applySurfaceSpeeds(b2Contact* contact) {
    const Collider2D* a = colliderOf(contact->GetFixtureA());
    const Collider2D* b = colliderOf(contact->GetFixtureB());
    const float speed = (a ? a->surfaceSpeed() : 0.0f) + (b ? b->surfaceSpeed() : 0.0f);
    if (speed != 0.0f) contact->SetTangentSpeed(speed);
}

}  // namespace physics
}  // namespace engine
