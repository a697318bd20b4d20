// The delivery of physics events through each body's lists of hook handlers (and of the
// stays taken as the front of the touching pairs), against the plain walk of every
// component and every pair (PhysicsWorld::deliverByPlainWalk): two scenes take the
// same seeded sequence of marbles dropped onto pegs, walls and trigger zones, with
// listeners added, enabled and disabled, gone quiet on stays and listening again, objects
// shown, hidden and removed (and new ones made in their place), colliders made anew,
// between steps and from inside the calls.
// Every call that every listener gets must be the same in both, in the same order.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/RuntimeFixture.h"

namespace {

using engine::Collider2D;
using engine::Component;
using engine::Contact2D;
using engine::GameObject;

struct DeliveryWorld;

// Logs each event hook it uses (the others are left to the base versions); some calls
// change the scene as they run.
class Listener : public Component {
public:
    using Hook = Component::PhysicsEvent;
    Listener(DeliveryWorld& world, int id, unsigned uses) : world_(world), id_(id), uses_(uses) {}
    void onTriggerEnter(Collider2D& other) override;
    void onTriggerLeave(Collider2D& other) override;
    void onContactBegin(const Contact2D& contact) override;
    void onContactStay(const Contact2D& contact) override;
    void onContactEnd(const Contact2D& contact) override;
    void switchStays() { listenForStays(!listensForStays()); }

private:
    // Logs the call when the hook is one it uses.
    bool heard(Hook hook, const char* what, const Collider2D& other, const Contact2D* contact);
    DeliveryWorld& world_;
    const int id_;
    const unsigned uses_;  // a bit per hook
};

struct DeliveryWorld {
    DeliveryWorld(std::uint32_t seed, bool plain) : random(seed) {
        engine::PhysicsWorld::of(scene).deliverByPlainWalk(plain);
        {
            engine::Scene::BuildScope build(scene);
            wall("floor", {0.0f, -6.0f}, {24.0f, 1.0f}, false);
            wall("left", {-12.0f, 0.0f}, {1.0f, 14.0f}, false);
            wall("right", {12.0f, 0.0f}, {1.0f, 14.0f}, false);
            for (int i = 0; i < 6; ++i)
                wall("peg" + std::to_string(i), {-7.5f + 3.0f * float(i), -1.5f + float(i % 2)}, {0.6f, 0.6f},
                     false);
            wall("zone", {-4.0f, -4.0f}, {5.0f, 2.0f}, true);
            wall("zone2", {5.0f, 2.0f}, {3.0f, 3.0f}, true);
        }
        for (int i = 0; i < 6; ++i) marble();
    }

    engine::Scene scene{"delivery", 0};
    std::mt19937 random;
    std::vector<GameObject*> objects;  // alive (not marked for removal), in creation order
    std::vector<Listener*> listeners;  // of those objects
    std::vector<std::string> log;
    int nextId = 0;
    int depth = 0;  // changes made by changes stop here

    int draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool chance(int percent) { return draw(100) < percent; }
    float between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    void listen(GameObject& o) {
        Listener& l = o.addComponent<Listener>(*this, nextId++, static_cast<unsigned>(draw(32)));
        if (chance(15)) l.setEnabled(false);
        if (chance(15)) l.switchStays();
        listeners.push_back(&l);
    }
    void addListeners(GameObject& o) {
        for (int i = draw(4); i > 0; --i) listen(o);
    }
    void wall(const std::string& name, engine::Vec2 at, engine::Vec2 size, bool trigger) {
        GameObject& o = scene.createObject(name);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        auto& box = o.addComponent<engine::BoxCollider2D>();
        box.setSize(size);
        box.setTrigger(trigger);
        addListeners(o);
        objects.push_back(&o);
    }
    void marble() {
        engine::Scene::BuildScope build(scene);
        GameObject& o = scene.createObject("m" + std::to_string(nextId++));
        o.transform().localPosition = {between(-9.0f, 9.0f), between(3.0f, 9.0f), 0.0f};
        if (chance(50)) addListeners(o);  // before its body and collider too, at times
        o.addComponent<engine::Rigidbody2D>().setVelocity({between(-3.0f, 3.0f), 0.0f});
        o.addComponent<engine::CircleCollider2D>().setRadius(between(0.3f, 0.7f));
        addListeners(o);
        if (chance(10)) o.setActive(false);
        objects.push_back(&o);
    }

    void switchStaysOf(GameObject& o) {
        std::vector<Listener*> mine;
        for (Listener* l : listeners)
            if (&l->gameObject() == &o) mine.push_back(l);
        if (!mine.empty()) mine[draw(int(mine.size()))]->switchStays();
    }

    // One random change of the scene.
    void change() {
        if (++depth > 2) {
            --depth;
            return;
        }
        GameObject& o = *objects[draw(int(objects.size()))];
        switch (draw(12)) {
            case 0:
                marble();
                break;
            case 1:
            case 2:
                listen(o);
                break;
            case 3:
            case 4:
                o.setActive(!o.activeSelf());
                break;
            case 5:
            case 6:
                if (!listeners.empty()) {
                    Listener& l = *listeners[draw(int(listeners.size()))];
                    l.setEnabled(!l.enabled());
                }
                break;
            case 10:
            case 11:
                if (!listeners.empty()) listeners[draw(int(listeners.size()))]->switchStays();
                break;
            case 7:
                // Made anew at once: its contacts end now, and begin again in a later step.
                if (auto* c = o.getComponent<Collider2D>()) c->setFriction(between(0.0f, 1.0f));
                break;
            default:
                // A marble goes at the end of the frame, and another takes its place.
                if (o.getComponent<engine::Rigidbody2D>() && !o.isPendingDestroy() && chance(50)) {
                    scene.destroy(o);
                    marble();
                }
                break;
        }
        --depth;
    }

    void frame() {
        for (int i = draw(3); i > 0; --i) change();
        scene.runPendingStarts();
        log.push_back("step");
        auto& world = engine::PhysicsWorld::of(scene);
        world.step(1.0f / 60.0f);
        world.dispatchEvents();
        std::erase_if(listeners, [](Listener* l) { return l->gameObject().isBeingDestroyed(); });
        std::erase_if(objects, [](GameObject* o) { return o->isBeingDestroyed(); });
        scene.destroyPending();
    }
};

bool Listener::heard(Hook hook, const char* what, const Collider2D& other, const Contact2D* contact) {
    if (!(uses_ & (1u << static_cast<unsigned>(hook)))) return false;
    std::string line =
        std::to_string(id_) + " " + what + " " + gameObject().name() + "<" + other.gameObject().name();
    if (contact)
        line += " " + contact->collider->gameObject().name() + " " + std::to_string(contact->point.x) + "," +
                std::to_string(contact->point.y) + " " + std::to_string(contact->normal.x) + "," +
                std::to_string(contact->normal.y);
    world_.log.push_back(std::move(line));
    if (world_.chance(4)) world_.change();
    // Now and then a listener of the same object goes quiet or listens again before or
    // after its own turn in the event being delivered, or one of another object before
    // that object's turn in a later pair.
    if (world_.chance(8))
        world_.switchStaysOf(world_.chance(50) ? gameObject()
                                               : *world_.objects[world_.draw(int(world_.objects.size()))]);
    return true;
}

void Listener::onTriggerEnter(Collider2D& other) {
    if (!heard(Hook::triggerEnter, "enter", other, nullptr)) Component::onTriggerEnter(other);
}
void Listener::onTriggerLeave(Collider2D& other) {
    if (!heard(Hook::triggerLeave, "leave", other, nullptr)) Component::onTriggerLeave(other);
}
void Listener::onContactBegin(const Contact2D& c) {
    if (!heard(Hook::contactBegin, "begin", *c.otherCollider, &c)) Component::onContactBegin(c);
}
void Listener::onContactStay(const Contact2D& c) {
    if (!heard(Hook::contactStay, "stay", *c.otherCollider, &c)) Component::onContactStay(c);
}
void Listener::onContactEnd(const Contact2D& c) {
    if (!heard(Hook::contactEnd, "end", *c.otherCollider, &c)) Component::onContactEnd(c);
}

class HookHandlersTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        start({testsupport::setup("Physics", nullptr)});
    }
};

TEST_F(HookHandlersTest, EveryListenerGetsTheCallsThePlainWalkGives) {
    std::size_t kinds[5] = {};
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        DeliveryWorld listed(seed, false), plain(seed, true);
        for (int frame = 0; frame < 200; ++frame) {
            const std::size_t before = listed.log.size();
            listed.frame();
            plain.frame();
            if (listed.log != plain.log) {
                std::size_t at = before;
                while (at < listed.log.size() && at < plain.log.size() && listed.log[at] == plain.log[at])
                    ++at;
                FAIL() << "seed " << seed << ", frame " << frame << ": the lists give \""
                       << (at < listed.log.size() ? listed.log[at] : "nothing")
                       << "\" where the plain walk gives \""
                       << (at < plain.log.size() ? plain.log[at] : "nothing") << "\"";
            }
        }
        for (const std::string& line : listed.log) {
            const char* names[5] = {" enter ", " leave ", " begin ", " stay ", " end "};
            for (int k = 0; k < 5; ++k)
                if (line.find(names[k]) != std::string::npos) ++kinds[k];
        }
    }
    // The sequences must reach every kind of call many times, or they would show nothing.
    for (std::size_t n : kinds) EXPECT_GT(n, 200u);
}

}  // namespace
