/*
 * Gives physics tests a running scene and a log of what each object was told about its contacts.
 * The helpers build balls and boxes that carry a recorder; a test runs frames, then reads the
 * logged strings or the bodies. Layer switches outlive a scene, so the fixture resets them before
 * and after each test.
 */
#pragma once
// Scenes of bodies for the physics tests: a runtime with one scene, bodies placed by
// helper calls, and a recorder component that logs every physics event it gets.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/LayerCollision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/RuntimeFixture.h"

namespace physicstest {

// Writes "begin:Other", "stay:Other", "end:Other", "enter:Other", "leave:Other".
class EventRecorder : public engine::Component {
public:
    std::vector<std::string> events;
    // Each side logs the other: a ball landing on a floor writes "begin:floor" in its own log and
    // "begin:falling" in the floor's.
    void onContactBegin(const engine::Contact2D& c) override { add("begin", c.otherObject()); }
    void onContactStay(const engine::Contact2D& c) override { add("stay", c.otherObject()); }
    void onContactEnd(const engine::Contact2D& c) override { add("end", c.otherObject()); }
    void onTriggerEnter(engine::Collider2D& other) override { add("enter", other.gameObject()); }
    void onTriggerLeave(engine::Collider2D& other) override { add("leave", other.gameObject()); }
    // Matches the start of an entry: "stay" counts stays with anyone, "stay:b1" those with b1 but
    // also with b10.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }

private:
    void add(const char* kind, const engine::GameObject& other) {
        // The name is copied into the entry, which stays readable after the other object is
        // destroyed.
        events.push_back(std::string(kind) + ":" + other.name());
    }
};

class PhysicsFixture : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::physics::resetLayerCollisions();
        start({testsupport::setup("Physics", nullptr)});
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::physics::resetLayerCollisions();
    }

    engine::GameObject& ball(const std::string& name, engine::Vec2 at, float radius = 0.5f,
                             engine::BodyType type = engine::BodyType::dynamicBody) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject(name);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        o.addComponent<engine::Rigidbody2D>().setBodyType(type);
        o.addComponent<engine::CircleCollider2D>().setRadius(radius);
        o.addComponent<EventRecorder>();
        return o;
    }
    engine::GameObject& box(const std::string& name, engine::Vec2 at, engine::Vec2 size,
                            bool trigger = false) {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& o = scene().createObject(name);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        // No Rigidbody2D is added, so the box stays put under gravity and body() must not be
        // called on it.
        auto& c = o.addComponent<engine::BoxCollider2D>();
        c.setSize(size);
        c.setTrigger(trigger);
        o.addComponent<EventRecorder>();
        return o;
    }
    static engine::Rigidbody2D& body(engine::GameObject& o) { return *o.getComponent<engine::Rigidbody2D>(); }
    static EventRecorder& recorder(engine::GameObject& o) { return *o.getComponent<EventRecorder>(); }
    // Looked up anew on each call, so it follows the current scene when a test starts another one.
    engine::PhysicsWorld& world() { return engine::PhysicsWorld::of(scene()); }
};

}  // namespace physicstest
