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
    // The transform versions (GameObject::transformVersion) of the object and of each of
    // its parents, nearest first (`syncedLevels` of them), when its place, turn and scale
    // were last found in step with the body (lastPosition, lastRotation, builtScale), and
    // no kinematic move was left off its target; the first is kNotInStep while they are
    // not, or the object lies deeper than kSyncedLevels. With all of them unchanged the
    // world place is what it was then, so the step need not work it out again.
    static constexpr std::size_t kSyncedLevels = 4;
    static constexpr std::uint64_t kNotInStep = ~std::uint64_t{0};  // a version never reached
    std::uint64_t syncedVersions[kSyncedLevels] = {kNotInStep};
    std::size_t syncedLevels = 1;
    // The components of the object that may handle each event hook (a course body holds
    // hundreds of colliders, a marble many components, and most of them handle none).
    HookHandlers hooks;
    // Whether its stay list held a component at the scene's hooks version `staysLookedAt`
    // (0: never looked at; see PhysicsWorld::Impl::hearsStays).
    bool hearsStays = true;
    std::uint64_t staysLookedAt = 0;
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

// Remembers the transform versions of `pb`'s object and its parents now (kNotInStep when
// it lies too deep).
inline void noteVersions(PhysicsBody& pb) {
    std::size_t n = 0;
    for (const GameObject* o = pb.object; o; o = o->parent()) {
        if (n == PhysicsBody::kSyncedLevels) {
            pb.syncedVersions[0] = PhysicsBody::kNotInStep;
            return;
        }
        pb.syncedVersions[n++] = o->transformVersion();
    }
    pb.syncedLevels = n;
}

inline void noteNotInStep(PhysicsBody& pb) {
    pb.syncedVersions[0] = PhysicsBody::kNotInStep;
}

// The sum of finite numbers less itself is 0; a NaN or an infinity among them (or a sum too
// large) makes it not. A place, turn or scale that is not a number never compares equal, so
// the step would look at it again every time: such a body is never taken to be in step.
inline bool finiteSum(const PhysicsBody& pb) {
    const float sum =
        pb.lastPosition.x + pb.lastPosition.y + pb.lastRotation + pb.builtScale.x + pb.builtScale.y;
    return sum - sum == 0.0f;
}

// Remembers the versions now as those at which `pb`'s body is in step with its object.
inline void noteInStep(PhysicsBody& pb) {
    if (finiteSum(pb))
        noteVersions(pb);
    else
        noteNotInStep(pb);
}

// noteInStep for an object at the top.
inline void noteTopInStep(PhysicsBody& pb) {
    pb.syncedVersions[0] = finiteSum(pb) ? pb.object->transformVersion() : PhysicsBody::kNotInStep;
    pb.syncedLevels = 1;
}

// True when neither `pb`'s object nor any of its parents can have moved, turned or
// scaled, and no parent has changed, since noteInStep. A move to another parent bumps
// the moved object's version, which is on the path from the object up, so comparing
// level by level finds every change of the path too.
inline bool stillInStep(const PhysicsBody& pb) {
    const GameObject* o = pb.object;
    if (o->transformVersion() != pb.syncedVersions[0]) return false;
    if (pb.syncedLevels == 1) return !o->parent();  // most bodies: one look
    for (std::size_t i = 1; i < pb.syncedLevels; ++i) {
        o = o->parent();
        if (!o || o->transformVersion() != pb.syncedVersions[i]) return false;
    }
    return !o->parent();
}

// The same for the parents alone (the object's own transform may have changed since).
inline bool parentsStillInStep(const PhysicsBody& pb) {
    if (pb.syncedVersions[0] == PhysicsBody::kNotInStep) return false;
    const GameObject* o = pb.object->parent();
    for (std::size_t i = 1; i < pb.syncedLevels; ++i, o = o->parent())
        if (!o || o->transformVersion() != pb.syncedVersions[i]) return false;
    return !o;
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
