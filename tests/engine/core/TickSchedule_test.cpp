// The tick schedule against the plain walks: two scenes take the same seeded sequence of
// changes (objects made, shown, hidden, moved to another parent, destroyed; components
// added, enabled, disabled), between frames and from inside starts and ticks. One runs
// its frames through the schedule, the other through the plain walks of the registry
// (Scene::runPendingStartsPlainly, Scene::forEachActive); every start and tick of every
// frame must be the same in both. Some actors sleep through their frame ticks, woken by
// another's change or by an object they wait for being shown: asleep they stop their
// frame ticks, and the plain walk, which calls them anyway, finds them with nothing to do.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Scene;

struct World;

// Records its starts and the ticks it uses; some of them change the scene as they run.
class Actor : public Component {
public:
    Actor(World& world, int id, unsigned uses, bool never);
    void onStart() override;
    void onPhysicsTick() override;
    void onFrame() override;

    // Asleep, it does nothing in its frame ticks; it wakes when woken, or on its first
    // frame tick that finds `awaited` shown.
    void sleep(GameObject* until);
    void wake();

    World& world;
    const int id;
    const unsigned uses;  // 1: the physics tick, 2: the frame tick
    bool asleep = false;
    engine::ObjectRef awaited;
};

struct World {
    explicit World(std::uint32_t seed, bool plain) : scene("schedule", 0), random(seed), plain(plain) {}

    Scene scene;
    std::mt19937 random;
    bool plain;
    std::vector<GameObject*> objects;  // alive, in creation order
    std::vector<Actor*> actors;        // alive, in creation order
    std::vector<std::string> log;
    int nextId = 0;
    int depth = 0;  // changes made by changes stop here

    int draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool chance(int percent) { return draw(100) < percent; }

    Actor& addActor(GameObject& object) {
        const unsigned uses = static_cast<unsigned>(draw(4));
        Actor& a = object.addComponent<Actor>(*this, nextId++, uses, chance(10));
        actors.push_back(&a);
        if (chance(15)) a.setEnabled(false);
        return a;
    }

    void makeObject() {
        GameObject* parent = objects.empty() || chance(30) ? nullptr : objects[draw(int(objects.size()))];
        GameObject& o = scene.createObject("o" + std::to_string(nextId++), parent);
        objects.push_back(&o);
        if (chance(20)) o.setActive(false);
        for (int i = draw(3); i > 0; --i) addActor(o);
    }

    // One random change of the scene.
    void change() {
        if (++depth > 2 || objects.empty()) {
            if (depth <= 2) makeObject();
            --depth;
            return;
        }
        GameObject& o = *objects[draw(int(objects.size()))];
        switch (draw(9)) {
            case 0:
                makeObject();
                break;
            case 1:
                addActor(o);
                break;
            case 2:
            case 3:
                o.setActive(!o.activeSelf());
                break;
            case 4: {
                GameObject* parent = chance(25) ? nullptr : objects[draw(int(objects.size()))];
                for (GameObject* p = parent; p; p = p->parent())
                    if (p == &o) parent = nullptr;  // not under itself
                o.setParent(parent);
                break;
            }
            case 5:
            case 6:
                if (!actors.empty()) {
                    Actor& a = *actors[draw(int(actors.size()))];
                    a.setEnabled(!a.enabled());
                }
                break;
            case 7:
                if (!actors.empty()) {
                    Actor& a = *actors[draw(int(actors.size()))];
                    if (a.asleep)
                        a.wake();
                    else
                        a.sleep(chance(50) ? &o : nullptr);
                }
                break;
            default:
                if (chance(40)) scene.destroy(o);
                break;
        }
        --depth;
    }

    void frame() {
        for (int i = draw(4); i > 0; --i) change();
        log.push_back("starts");
        if (plain)
            scene.runPendingStartsPlainly();
        else
            scene.runPendingStarts();
        log.push_back("physics");
        if (plain)
            scene.forEachActive([](Component& c) { c.onPhysicsTick(); });
        else
            scene.runPhysicsTicks();
        log.push_back("frame");
        if (plain)
            scene.forEachActive([](Component& c) { c.onFrame(); });
        else
            scene.runFrameTicks();
        std::erase_if(actors, [](Actor* a) { return a->gameObject().isBeingDestroyed(); });
        std::erase_if(objects, [](GameObject* o) { return o->isBeingDestroyed(); });
        scene.destroyPending();
    }
};

Actor::Actor(World& w, int i, unsigned u, bool never) : world(w), id(i), uses(u) {
    if (never) skipTicks();
}

void Actor::onStart() {
    world.log.push_back("start " + std::to_string(id));
    if (world.chance(8)) world.change();
}

void Actor::onPhysicsTick() {
    if (!(uses & 1u)) return Component::onPhysicsTick();
    world.log.push_back("physics " + std::to_string(id));
    if (world.chance(5)) world.change();
}

void Actor::sleep(GameObject* until) {
    asleep = true;
    // Waiting for an object that is shown already, it sleeps until woken.
    if (until && until->activeSelf()) until = nullptr;
    awaited = until;
    if (until)
        stopFrameTicksUntilShown(*until);
    else
        stopFrameTicks();
}

void Actor::wake() {
    asleep = false;
    awaited = nullptr;
    resumeFrameTicks();
}

void Actor::onFrame() {
    if (!(uses & 2u)) return Component::onFrame();
    if (asleep) {
        GameObject* until = awaited.get();
        if (!until || !until->activeSelf()) return sleep(until);  // nothing to do yet
        asleep = false;
    }
    world.log.push_back("frame " + std::to_string(id));
    if (world.chance(5)) world.change();
    if (world.chance(4))
        sleep(world.objects.empty() ? nullptr : world.objects[world.draw(int(world.objects.size()))]);
}

TEST(TickSchedule, StartsAndTicksAsThePlainWalksDo) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        World scheduled(seed, false), plain(seed, true);
        for (int i = 0; i < 8; ++i) {
            scheduled.makeObject();
            plain.makeObject();
        }
        for (int frame = 0; frame < 150; ++frame) {
            const std::size_t before = scheduled.log.size();
            scheduled.frame();
            plain.frame();
            if (scheduled.log != plain.log) {
                std::size_t at = before;
                while (at < scheduled.log.size() && at < plain.log.size() &&
                       scheduled.log[at] == plain.log[at])
                    ++at;
                FAIL() << "seed " << seed << ", frame " << frame << ": the schedule has \""
                       << (at < scheduled.log.size() ? scheduled.log[at] : "nothing")
                       << "\" where the plain walk has \""
                       << (at < plain.log.size() ? plain.log[at] : "nothing") << "\"";
            }
        }
    }
}

}  // namespace
