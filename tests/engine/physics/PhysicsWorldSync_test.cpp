// The step passes over the bodies whose objects cannot have moved since it last found them
// in step (PhysicsBody::syncedVersions). These tests run the same seeded sequences of
// changes with that shortcut and with the plain sync that looks at every body, and ask
// for the same calls into the library and the same places and transforms after every frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/PhysicsTestKit.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;
using physicstest::PhysicsFixture;

namespace {

class PhysicsWorldSyncTest : public PhysicsFixture {
protected:
    // Everything a frame leaves behind, as raw numbers: the journal's new entries, every
    // body's place and every object's transform.
    struct Trace {
        std::vector<std::uint32_t> words;
        void add(float f) {
            std::uint32_t w;
            std::memcpy(&w, &f, sizeof w);
            words.push_back(w);
        }
        void add(std::uint32_t w) { words.push_back(w); }
    };

    GameObject& object(const std::string& name, GameObject* parent, Vec2 at) {
        Scene::BuildScope scope(scene());
        GameObject& o = scene().createObject(name, parent);
        o.transform().localPosition = {at.x, at.y, 0.0f};
        return o;
    }
    static void addBody(GameObject& o, BodyType type, bool circle) {
        o.addComponent<Rigidbody2D>().setBodyType(type);
        if (circle)
            o.addComponent<CircleCollider2D>().setRadius(0.3f);
        else
            o.addComponent<BoxCollider2D>().setSize({0.8f, 0.4f});
    }

    // One run of `rounds` random changes from `seed`; `plain`: the sync that looks at every body.
    Trace run(unsigned seed, bool plain, int rounds) {
        start({testsupport::setup("Physics", nullptr)});
        PhysicsJournal journal;
        world().recordJournal(&journal);
        world().syncEveryBody(plain);
        std::mt19937 random(seed);
        auto uniform = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

        box("floor", {0, -4}, {30, 1});
        // Holders that the bodies hang under, two of them nested; the deepest chain is longer
        // than the versions a body remembers.
        std::vector<GameObject*> holders;
        holders.push_back(&object("holder", nullptr, {1, 0}));
        holders.push_back(&object("inner", holders[0], {0.5f, 0.5f}));
        holders.push_back(&object("spinner", nullptr, {-2, 1}));
        GameObject* deep = holders[1];
        for (int i = 0; i < 4; ++i) deep = &object("deep" + std::to_string(i), deep, {0.2f, 0.1f});
        holders.push_back(deep);
        // Two holders that nothing moves, so their versions stay alike: a move from one to the
        // other shows only in the moved object's own version.
        GameObject* twins[] = {&object("twinA", nullptr, {-1, 0}), &object("twinB", nullptr, {2, 1})};
        std::vector<GameObject*> bodies;
        const BodyType types[] = {BodyType::dynamicBody, BodyType::kinematicBody, BodyType::staticBody};
        auto addOne = [&](GameObject* parent) {
            GameObject& o =
                object("b" + std::to_string(bodies.size()), parent, {uniform(-4, 4), uniform(-2, 3)});
            addBody(o, types[pick(3)], pick(2) == 0);
            bodies.push_back(&o);
        };
        // A child made before its parent has a body: the child's body comes first.
        addOne(holders[2]);
        addBody(*holders[2], BodyType::kinematicBody, false);
        for (int i = 0; i < 10; ++i) addOne(i < 4 ? nullptr : holders[pick(holders.size())]);
        bodies.push_back(holders[2]);

        Trace trace;
        std::size_t journalRead = 0;
        for (int round = 0; round < rounds; ++round) {
            const int changes = static_cast<int>(pick(3));
            for (int k = 0; k < changes; ++k) {
                GameObject& o = *bodies[pick(bodies.size())];
                GameObject& h = *holders[pick(holders.size())];
                Rigidbody2D* rb = o.getComponent<Rigidbody2D>();
                switch (pick(13)) {
                    case 0:
                        o.transform().localPosition = {uniform(-4, 4), uniform(-2, 3), 0.0f};
                        break;
                    case 1:
                        o.transform().rotation += uniform(-45, 45);
                        break;
                    case 2:
                        h.transform().localPosition.x += uniform(-0.5f, 0.5f);
                        h.transform().rotation += uniform(-20, 20);
                        break;
                    case 3: {
                        const float s = uniform(0.5f, 1.5f);
                        (pick(2) ? o : h).transform().localScale = {s, s};
                        break;
                    }
                    case 4:
                        o.setWorldPosition({uniform(-4, 4), uniform(-2, 3), 0.0f});
                        break;
                    case 5:
                        if (&o != holders[2])
                            o.setParent(pick(3) == 0 ? nullptr : pick(2) ? &h : twins[pick(2)]);
                        break;
                    case 6:
                        (pick(2) ? o : h).setActive(!(pick(2) ? o : h).activeSelf());
                        break;
                    case 7:
                        if (rb) rb->setVelocity({uniform(-3, 3), uniform(-3, 3)});
                        break;
                    case 8:
                        if (rb) rb->setAngularVelocity(uniform(-90, 90));
                        break;
                    case 9:
                        if (bodies.size() < 16) addOne(pick(2) ? nullptr : &h);
                        break;
                    case 10:
                        if (&o != holders[2] && bodies.size() > 6) {
                            scene().destroy(o);
                            std::erase(bodies, &o);
                        }
                        break;
                    case 11:
                        if (rb) rb->setBodyType(types[pick(3)]);
                        break;
                    default:
                        if (auto* c = o.getComponent<CircleCollider2D>()) c->setRadius(uniform(0.2f, 0.5f));
                        break;
                }
            }
            // Now and then a quiet stretch, long enough for bodies at rest to fall asleep.
            frames(pick(10) == 0 ? 45 : 1 + static_cast<int>(pick(2)));
            for (; journalRead < journal.entries.size(); ++journalRead) {
                const PhysicsJournal::Entry& e = journal.entries[journalRead];
                trace.add(static_cast<std::uint32_t>(e.op) << 8 | (e.flag ? 1u : 0u));
                trace.add(e.body);
                trace.add(e.fixture);
                for (float v : e.v) trace.add(v);
            }
            for (const auto& place : world().bodyPlaces()) {
                trace.add(place.serial);
                trace.add(place.position.x);
                trace.add(place.position.y);
                trace.add(place.angle);
            }
            for (GameObject* o : bodies) {
                const Transform& t = static_cast<const GameObject&>(*o).transform();
                for (float f :
                     {t.localPosition.x, t.localPosition.y, t.rotation, t.localScale.x, t.localScale.y})
                    trace.add(f);
            }
        }
        world().recordJournal(nullptr);
        return trace;
    }
};

TEST_F(PhysicsWorldSyncTest, PassingOverBodiesInStepMakesTheSameCallsAndPlacesAsThePlainSync) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        const Trace plain = run(seed, true, 150);
        const Trace shortcut = run(seed, false, 150);
        ASSERT_GT(plain.words.size(), 1000u);
        ASSERT_EQ(plain.words.size(), shortcut.words.size()) << "seed " << seed;
        std::size_t first = 0;
        while (first < plain.words.size() && plain.words[first] == shortcut.words[first]) ++first;
        EXPECT_EQ(first, plain.words.size()) << "seed " << seed << ": the runs part at word " << first;
    }
}

}  // namespace
