#pragma once
// The physics world's insides, shared by the files of the physics module: the library's
// world, the bodies it made for the scene's objects, the contacts it reported, the
// journal it records and the replayer that plays one back.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsReplayer.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct BuiltShape;

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    enum class Kind { begin, end };
    struct Event {
        Kind kind;
        Collider2D* a;
        Collider2D* b;
        PhysicsBody* bodyA;
        PhysicsBody* bodyB;
        bool trigger;
        Vec2 point;
        Vec2 normal;  // from a towards b
    };
    struct Pair {
        Collider2D* a;
        Collider2D* b;
        PhysicsBody* bodyA;
        PhysicsBody* bodyB;
        bool trigger;
        std::uint64_t since;  // the step in which it began
    };

    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<std::unique_ptr<PhysicsBody>> bodies;              // creation order
    std::unordered_map<const GameObject*, PhysicsBody*> byObject;  // look-up only, never iterated
    std::vector<Event> events;
    std::vector<Pair> touching;  // begin order, so `since` never falls along it
    // The events and stays being delivered (kept from step to step to reuse their room).
    std::vector<Event> delivering;
    std::vector<Pair> stays;
    std::uint64_t stepSerial = 0;       // steps taken by step()
    PhysicsJournal* journal = nullptr;  // recording while set
    std::uint32_t nextBodySerial = 0;
    std::uint32_t nextFixtureSerial = 0;
    // A replayed world: the library's world no longer matches the components, so it is
    // only read and dropped.
    bool replayed = false;
    PhysicsReplayer replayer;
    // Benchmarks: the wall time spent in the library's steps, while measuring.
    bool measuring = false;
    double librarySeconds = 0.0;
    bool removing = false;
    // Tests: events go to every component of both objects, without the hook lists, and
    // every touching pair is looked at for the stays.
    bool plainDelivery = false;
    // Tests: the step looks at every body as if none were known to be in step, the plain
    // way that the shortcuts below and of PhysicsBody::syncedVersions must match.
    bool syncEveryBody = false;
    // The scene whose hierarchy version the step last asked every body's activeInHierarchy
    // at (null: ask again; also when the bodies' objects were not all in one scene), and
    // the bodies found active then, in creation order. While that version stays and no
    // body comes or goes, the list still holds.
    const Scene* activityScene = nullptr;
    std::uint64_t activityAt = 0;
    std::vector<PhysicsBody*> active;
    // The enabled bodies that are not static, in creation order: the only ones the
    // library's step can move, so the only ones whose places are written back. Made anew
    // when a body is enabled or disabled, comes, goes or changes its type.
    std::vector<PhysicsBody*> moving;
    bool movingStale = true;
    // A body came or went, or one's type changed.
    void bodiesChanged() {
        activityScene = nullptr;
        movingStale = true;
        staysScene = nullptr;
    }
    // The scene of every body's object, for the stays' shortcut (null: look again; also
    // when they were not all in one scene, and then the shortcut is off).
    const Scene* staysScene = nullptr;
    // Whether the stays of `pb` may reach a component: its stay list is looked at again
    // only when the scene's hooks version (Scene::hooksVersion) has changed since it was
    // last, so a pair whose two bodies have none is passed over on their records alone.
    bool hearsStays(PhysicsBody& pb, std::uint64_t hooksVersion) {
        if (pb.staysLookedAt != hooksVersion) {
            pb.hearsStays = !pb.hooks.of(*pb.object, Component::PhysicsEvent::contactStay).empty();
            pb.staysLookedAt = hooksVersion;
        }
        return pb.hearsStays;
    }
    // Finds staysScene again after bodies came or went; false when the shortcut is off.
    bool staysShortcut();
    // The live worlds of the session it was made in (it leaves that list whatever runs then).
    std::vector<PhysicsWorld*>* liveList = nullptr;
    // The layer switches of that session (see sessionLayerRows).
    const physics::LayerRows* layerRows = nullptr;

    // The library's contact filter and listener.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // The record of `object`'s body, made (with the library's body) on first use.
    PhysicsBody& bodyFor(GameObject& object);
    void createB2Body(PhysicsBody& pb);
    // The Rigidbody2D's settings onto the library's body (and its own velocity, at first).
    void applySettings(PhysicsBody& pb, bool initialVelocity);
    void applyMass(PhysicsBody& pb);
    // `cf`'s fixtures made anew from its collider's shape at `scale`.
    void rebuildFixtures(PhysicsBody& pb, ColliderFixtures& cf, Vec2 scale);
    // One step of the library's world (timed while measuring).
    void stepLibrary(float dt);
};

}  // namespace engine
