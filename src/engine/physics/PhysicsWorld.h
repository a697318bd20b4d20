#pragma once
// The physics world of one scene: a Box2D world with gravity (0, -9.81), stepped by the
// frame loop in fixed steps. Before each step it builds the bodies and fixtures of new or
// changed components, enables or disables bodies as their objects become active or not,
// and takes over the moves that code made to transforms (teleport for dynamic and static
// bodies, a velocity for kinematic ones). After each step it writes the bodies' places
// back into their transforms and records the step's trigger and contact events, which
// dispatchEvents() then delivers to the components of both objects.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
struct PhysicsJournal;

// The world's record of one body; the adapter keeps the library's types behind it.
class PhysicsBody;

class PhysicsWorld : public PhysicsSimulation {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of `scene`, made on first use.
    static PhysicsWorld& of(Scene& scene);

    void step(float dt) override;
    void dispatchEvents() override;
    void objectRemoved(GameObject& object) override;

    void addBody(Rigidbody2D& rb);
    void removeBody(Rigidbody2D& rb);
    void addCollider(Collider2D& collider);
    void removeCollider(Collider2D& collider);
    // The collider's shape or material changed: its fixtures are made anew now, so that
    // they enter the library's world in the order the game builds things (a course made
    // before the marbles is before them in the broad-phase too).
    void colliderChanged(Collider2D& collider);

    // Used by Rigidbody2D for a built body.
    static Vec2 bodyVelocity(const PhysicsBody& body);
    static void setBodyVelocity(PhysicsBody& body, Vec2 v);
    static float bodyAngularVelocity(const PhysicsBody& body);  // degrees per second
    static void setBodyAngularVelocity(PhysicsBody& body, float degreesPerSecond);
    static void applyForce(PhysicsBody& body, Vec2 force);
    static void applyImpulse(PhysicsBody& body, Vec2 impulse);
    static float bodyMass(const PhysicsBody& body);
    static Vec2 bodyPosition(const PhysicsBody& body);
    // The Rigidbody2D's settings changed: apply them to the built body.
    static void applySettings(PhysicsBody& body);
    // A set mass (> 0) replaces the colliders' mass, keeping their distribution.
    static void applyMassOverride(PhysicsBody& body, float mass);
    // Every live world refilters layers a and b (see LayerCollision.h).
    static void refilterAll(int a, int b);

    // Refilters the contacts of every fixture on layer a or b (the layer switches changed).
    void refilterLayers(int a, int b);

    // Benchmarks: one step of the library's world alone, without synchronising transforms,
    // without recording events and without components (the world's own cost).
    void stepWorldOnly(float dt);

    // Tests: delivers the events by asking every component of both objects in turn, and
    // the stays by looking at every touching pair, the plain way that the per-body lists
    // of each hook's components and the stays' shortcut must equal (off by default).
    void deliverByPlainWalk(bool on);

    // Benchmarks: once asked, step() adds up the wall time spent inside the library's own
    // step (off by default: it reads the clock twice a step).
    void measureLibraryTime(bool on);
    double libraryStepSeconds() const;

    // Tests: on, every step looks again at every body's place instead of passing over the
    // bodies whose objects cannot have moved since (off by default; the same results).
    void syncEveryBody(bool on);

    // Benchmarks and tests: while a journal is set, every change this world makes to the
    // library's bodies and every step is appended to it (null: off, the default).
    void recordJournal(PhysicsJournal* journal);
    // Makes the journal's changes and steps, in order, on this world's bodies, without
    // components, transforms or events, so that a world built like the recording one
    // does the same library work. Fixtures the journal made are filtered by the layers of
    // the recording world's colliders, which must still exist. Afterwards this world
    // no longer follows its components: it is only read (bodyPlaces) and dropped.
    // False (with one error line) when entries name bodies or fixtures it does not have.
    bool replay(const PhysicsJournal& journal);

    // Every body's place in the library's world, by the world's body serial.
    struct BodyPlace {
        std::uint32_t serial;
        Vec2 position;
        float angle;  // radians
    };
    std::vector<BodyPlace> bodyPlaces() const;

    // Counts for tests and benchmarks.
    int bodyCount() const;
    int touchingPairCount() const;
    std::uint64_t stepCount() const;  // steps taken by step()
    // The library's contacts now: the pairs whose boxes overlap and, of them, those
    // touching (triggers included), for setting this world beside another program's.
    struct LibraryContacts {
        int contacts = 0;
        int touching = 0;
    };
    LibraryContacts libraryContacts() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
