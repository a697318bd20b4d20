// The order of one frame, creation order of the hooks, activity and the moment of
// onStart and onCreate.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using coretest::setup;
using Entries = std::vector<std::string>;

// Waits before it writes, so a routine started in onCreate at frame 0 leaves its first entry in
// frame 1, and then one a frame.
Routine journalEveryFrame(Probe& p) {
    for (;;) {
        co_await nextFrame();
        p.journal().add(p.id(), "routine");
    }
}

class FrameOrder : public CoreTest {};

TEST_F(FrameOrder, StepsOfAFrameRunInTheirFixedOrder) {
    start({setup("First",
                 [&](Scene& s) {
                     auto& a = s.createObject("a").addComponent<Probe>(journal, "a");
                     a.whenCreated = [](Probe& p) {
                         p.startRoutine(journalEveryFrame(p));
                         // The capture refers to the component itself and not to the hook's
                         // parameter, so it stays good after the hook has returned and the call
                         // runs in a later step.
                         p.registerCall("Call", [&p] {
                             p.journal().add(p.id(), "call");
                             if (time::frameCount() == 2) {
                                 // Asked for in the call step, yet render still sees the old
                                 // scene: in frame 2 the removal and the load come after render,
                                 // as a.destroy and b.create.
                                 p.scene().destroy(p.gameObject());
                                 Runtime::current().loadScene(1);
                             }
                         });
                         // Asked for at frame 0 without a delay, this runs in the call step of
                         // frame 1. One invoke gives one call, which is why the frame tick asks
                         // again in frame 2.
                         p.invoke("Call", 0.0f);
                     };
                     a.whenFrame = [](Probe& p) {
                         if (time::frameCount() == 2) p.invoke("Call", 0.0f);
                     };
                 }),
           setup("Second", [&](Scene& s) { s.createObject("b").addComponent<Probe>(journal, "b"); })});
    runtime->inputStep = [&] { journal.add("app", "input"); };
    runtime->renderStep = [&] { journal.add("app", "render"); };
    // Written straight into the entries, so it has no frame number in front and is not part of
    // journal.frame(1).
    mainthread::post([&] { journal.entries.push_back("posted"); });

    // 0.05 s then 0.035 s of game time: two fixed steps in each frame.
    runtime->runFrame(0.05f);
    // The first frame leaves 0.01 s beyond its two steps of 0.02 s. With that carried over, 0.035
    // s becomes 0.045 s and makes two steps; on its own it would make one.
    runtime->runFrame(0.035f);
    frames(1);

    ASSERT_FALSE(journal.entries.empty());
    EXPECT_EQ(journal.entries[0], "0:a.create");
    EXPECT_EQ(journal.entries[1], "posted") << "posted work runs before the frame's input";
    EXPECT_EQ(journal.frame(1), (Entries{"app.input", "a.start", "a.physics", "a.physics", "a.frame",
                                         "a.routine", "a.call", "app.render"}));
    EXPECT_EQ(journal.frame(2), (Entries{"app.input", "a.physics", "a.physics", "a.frame", "a.routine",
                                         "a.call", "app.render", "a.destroy", "b.create"}));
    EXPECT_EQ(journal.frame(3), (Entries{"app.input", "b.start", "b.frame", "app.render"}));
    EXPECT_EQ(scene().name(), "Second");
}

TEST_F(FrameOrder, ComponentsTickInCreationOrderNotHierarchyOrder) {
    start({setup("Only", [&](Scene& s) {
        GameObject& x = s.createObject("x");
        GameObject& y = s.createObject("y");
        GameObject& child = s.createObject("child", &x);
        // Components are added in the order y, x, c, x2, which matches neither the order in which
        // the objects were made nor the tree. The second component on x gets its turn after the
        // child's.
        y.addComponent<Probe>(journal, "y");
        x.addComponent<Probe>(journal, "x");
        child.addComponent<Probe>(journal, "c");
        x.addComponent<Probe>(journal, "x2");
    })});
    runtime->runFrame(0.03f);  // one fixed step

    EXPECT_EQ(journal.frame(0), (Entries{"y.create", "x.create", "c.create", "x2.create"}));
    EXPECT_EQ(journal.frame(1),
              (Entries{"y.start", "x.start", "c.start", "x2.start", "y.physics", "x.physics", "c.physics",
                       "x2.physics", "y.frame", "x.frame", "c.frame", "x2.frame"}));
}

TEST_F(FrameOrder, InactiveObjectsGetNoTicksAndStartWhenFirstActive) {
    GameObject* sleeper = nullptr;
    GameObject* parent = nullptr;
    start({setup("Only", [&](Scene& s) {
        sleeper = &s.createObject("sleeper");
        sleeper->setActive(false);
        sleeper->addComponent<Probe>(journal, "s");
        parent = &s.createObject("parent");
        parent->setActive(false);
        // What counts is the whole chain of parents: kid is active itself but gets no start or
        // tick while its parent is hidden.
        s.createObject("kid", parent).addComponent<Probe>(journal, "k");  // active itself
    })});
    // 0.04 s is exactly two fixed steps, so every frame has two physics ticks.
    frames(5, 0.04f);
    EXPECT_EQ(journal.entries, (Entries{"0:s.create", "0:k.create"}))
        << "created, but never started or ticked";

    sleeper->setActive(true);
    frames(1, 0.04f);
    EXPECT_EQ(journal.frame(6), (Entries{"s.start", "s.physics", "s.physics", "s.frame"}));

    sleeper->setActive(false);
    parent->setActive(true);
    frames(1, 0.04f);
    EXPECT_EQ(journal.frame(7), (Entries{"k.start", "k.physics", "k.physics", "k.frame"}));

    sleeper->setActive(true);
    frames(1, 0.04f);
    EXPECT_EQ(journal.count("8:s.start"), 0u) << "onStart runs once, when first active";
    EXPECT_EQ(journal.count("8:s.frame"), 1u);
}

TEST_F(FrameOrder, ActivatedDuringAFrameStartsAtTheNextFrameBeforeAnyTick) {
    GameObject* late = nullptr;
    start({setup("Only", [&](Scene& s) {
        // Made first, so that in frame 3 the late object's turn comes after it is activated.
        auto& switcher = s.createObject("switcher").addComponent<Probe>(journal, "sw", false);
        switcher.whenFrame = [&](Probe&) {
            // The starts of frame 3 are over by the time of the frame ticks. From here on late is
            // active but not started, so its turn in this same pass is skipped and it waits for
            // the starts of frame 4.
            if (time::frameCount() == 3) late->setActive(true);
        };
        late = &s.createObject("late");
        late->setActive(false);
        late->addComponent<Probe>(journal, "late");
    })});
    frames(4, 0.04f);
    EXPECT_EQ(journal.frame(3), Entries{}) << "no tick before its onStart";
    EXPECT_EQ(journal.frame(4), (Entries{"late.start", "late.physics", "late.physics", "late.frame"}));
}

TEST_F(FrameOrder, HiddenComponentsThatShowLaterStartAndTickInCreationOrder) {
    GameObject* box = nullptr;
    GameObject* moved = nullptr;
    GameObject* shown = nullptr;
    start({setup("Only", [&](Scene& s) {
        s.createObject("a").addComponent<Probe>(journal, "a");
        box = &s.createObject("box");
        box->setActive(false);
        moved = &s.createObject("moved", box);
        moved->addComponent<Probe>(journal, "m");
        s.createObject("b").addComponent<Probe>(journal, "b");
        shown = &s.createObject("shown");
        shown->setActive(false);
        s.createObject("kid", shown).addComponent<Probe>(journal, "k");
        s.createObject("c").addComponent<Probe>(journal, "c");
    })});
    frames(3, 0.02f);  // one fixed step a frame
    EXPECT_EQ(journal.frame(3),
              (Entries{"a.physics", "b.physics", "c.physics", "a.frame", "b.frame", "c.frame"}));

    // Shown by a move out of the hidden box and by showing the parent, in the other order.
    shown->setActive(true);
    // k is shown first and m second, yet frame 4 starts and ticks m before k. The order follows
    // creation and not the moment of showing.
    moved->setParent(nullptr);
    frames(1, 0.02f);
    EXPECT_EQ(journal.frame(4),
              (Entries{"m.start", "k.start", "a.physics", "m.physics", "b.physics", "k.physics", "c.physics",
                       "a.frame", "m.frame", "b.frame", "k.frame", "c.frame"}));

    // Hidden and shown again: no second start, and the place in the ticks is kept.
    shown->setActive(false);
    frames(1, 0.02f);
    shown->setActive(true);
    moved->setParent(box);  // hidden again by the move
    frames(1, 0.02f);
    // m is missing because box is still hidden; k is back between b and c without a k.start.
    EXPECT_EQ(journal.frame(6), (Entries{"a.physics", "b.physics", "k.physics", "c.physics", "a.frame",
                                         "b.frame", "k.frame", "c.frame"}));
}

TEST_F(FrameOrder, AHiddenTickingComponentComesBackInItsTurnWhenShown) {
    GameObject* x = nullptr;
    GameObject* y = nullptr;
    start({setup("Only", [&](Scene& s) {
        auto& a = s.createObject("a").addComponent<Probe>(journal, "a");
        x = &s.createObject("x");
        x->addComponent<Probe>(journal, "x");
        auto& b = s.createObject("b").addComponent<Probe>(journal, "b");
        y = &s.createObject("y");
        y->addComponent<Probe>(journal, "y");
        // In frame 4, a shows y, whose turn is still to come, and b shows x, whose turn has passed.
        a.whenFrame = [&](Probe&) {
            // y started in frame 1, so unlike a component shown for the first time it needs no
            // start and can take the frame tick that is still ahead of it. Its physics turn in
            // frame 4 has passed.
            if (time::frameCount() == 4) y->setActive(true);
        };
        b.whenFrame = [&](Probe&) {
            // b ticks after x, so x's turn in this pass is over and it waits for frame 5, where it
            // is back between a and b.
            if (time::frameCount() == 4) x->setActive(true);
        };
    })});
    frames(1, 0.02f);  // one fixed step a frame
    x->setActive(false);
    y->setActive(false);
    frames(3, 0.02f);
    EXPECT_EQ(journal.frame(3), (Entries{"a.physics", "b.physics", "a.frame", "b.frame"}));
    EXPECT_EQ(journal.frame(4), (Entries{"a.physics", "b.physics", "a.frame", "b.frame", "y.frame"}));
    frames(1, 0.02f);
    EXPECT_EQ(journal.frame(5), (Entries{"a.physics", "x.physics", "b.physics", "y.physics", "a.frame",
                                         "x.frame", "b.frame", "y.frame"}));
    // Hidden and shown by moves, and removed while hidden.
    GameObject& box = scene().createObject("box");
    box.setActive(false);
    // x stays active itself; the hidden box above it is what takes it out of the ticks.
    x->setParent(&box);
    y->setActive(false);
    frames(1, 0.02f);
    EXPECT_EQ(journal.frame(6), (Entries{"a.physics", "b.physics", "a.frame", "b.frame"}));
    x->setParent(nullptr);
    // Destroying a hidden object still calls its onDestroy, after the frame ticks of frame 7.
    scene().destroy(*y);
    frames(2, 0.02f);
    EXPECT_EQ(journal.frame(7),
              (Entries{"a.physics", "x.physics", "b.physics", "a.frame", "x.frame", "b.frame", "y.destroy"}));
    EXPECT_EQ(journal.frame(8),
              (Entries{"a.physics", "x.physics", "b.physics", "a.frame", "x.frame", "b.frame"}));
}

TEST_F(FrameOrder, AStartThatShowsObjectsStartsThoseMadeAfterItInTheSamePass) {
    GameObject* early = nullptr;
    GameObject* trigger = nullptr;
    GameObject* late = nullptr;
    start({setup("Only", [&](Scene& s) {
        early = &s.createObject("early");
        early->setActive(false);
        early->addComponent<Probe>(journal, "e", false);
        trigger = &s.createObject("trigger");
        trigger->setActive(false);
        auto& t = trigger->addComponent<Probe>(journal, "t", false);
        // Holds early and late by reference, and late is filled further down. That works because
        // the hook runs in frame 3, after the set-up is complete.
        t.whenStarted = [&](Probe&) {
            early->setActive(true);
            late->setActive(true);
        };
        late = &s.createObject("late");
        late->setActive(false);
        late->addComponent<Probe>(journal, "l", false);
    })});
    frames(2);
    trigger->setActive(true);
    frames(2);
    // The pass walks creation order: the late component's turn comes after the start that
    // showed it, the early one's had passed.
    EXPECT_EQ(journal.frame(3), (Entries{"t.start", "l.start"}));
    EXPECT_EQ(journal.frame(4), (Entries{"e.start"}));
}

// A component that looks, in onCreate, at an object wired to it after it was added.
class Wired : public Component {
public:
    GameObject* target = nullptr;
    bool sawWiredTarget = false;
    // The answer is taken when onCreate runs: false if target is still null or has no Probe.
    // Wiring done later does not change it.
    void onCreate() override { sawWiredTarget = target && target->getComponent<Probe>(); }
};

// The target is wired last, after both objects and their components exist. An onCreate run from
// inside addComponent<Wired>() would find target null, so the flag tells whether the call waited
// until the build was done.
GameObject& buildWiredPair(Scene& s, GameObject* parent, Journal& journal) {
    GameObject& top = s.createObject("top", parent);
    Wired& w = top.addComponent<Wired>();
    GameObject& part = s.createObject("part", &top);
    part.addComponent<Probe>(journal, "part");
    w.target = &part;
    return top;
}

TEST_F(FrameOrder, OnCreateRunsOnceTheWholeSetUpOrCopyIsBuilt) {
    Wired* fromSetUp = nullptr;
    Wired* fromCopy = nullptr;
    Template pair = [&](Scene& s, GameObject* parent) -> GameObject& {
        return buildWiredPair(s, parent, journal);
    };
    start({setup("Only", [&](Scene& s) {
        fromSetUp = buildWiredPair(s, nullptr, journal).getComponent<Wired>();
        auto& spawner = s.createObject("spawner").addComponent<Probe>(journal, "spawner", false);
        spawner.whenFrame = [&](Probe& p) {
            // Made from a tick, outside a set-up: here onCreate waits for the end of the copy, not
            // for a scene to be complete, and still comes within frame 2.
            if (time::frameCount() == 2) fromCopy = p.scene().instantiate(pair).getComponent<Wired>();
        };
    })});
    ASSERT_NE(fromSetUp, nullptr);
    EXPECT_TRUE(fromSetUp->sawWiredTarget);

    frames(2);
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_TRUE(fromCopy->sawWiredTarget) << "a copy's onCreate sees the references the copy wired";
    EXPECT_EQ(journal.count("2:part.create"), 1u) << "the copy is created in the frame it is made";
    EXPECT_NE(fromCopy, fromSetUp);
}

TEST_F(FrameOrder, NestedCopiesInsideASetUpWaitForTheWholeSetUp) {
    Wired* inner = nullptr;
    Template pair = [&](Scene& s, GameObject* parent) -> GameObject& {
        return buildWiredPair(s, parent, journal);
    };
    start({setup("Only", [&](Scene& s) {
        GameObject& holder = s.createObject("holder");
        // Inside a set-up, instantiate() returns before the copy's onCreate has run; that comes
        // with the rest of the set-up.
        inner = s.instantiate(pair, &holder).getComponent<Wired>();
        // Wired again after the copy returned: onCreate must still see the new target.
        GameObject& other = s.createObject("other");
        other.addComponent<Probe>(journal, "other");
        inner->target = &other;
    })});
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->sawWiredTarget);
    EXPECT_EQ(journal.entries, (Entries{"0:part.create", "0:other.create"}));
}

TEST_F(FrameOrder, PhysicsTicksSeeTheFixedStepAndFrameTicksTheFrameTime) {
    Probe* p = nullptr;
    float frameDelta = -1.0f;
    start({setup("Only", [&](Scene& s) {
        p = &s.createObject("p").addComponent<Probe>(journal, "p");
        p->whenFrame = [&](Probe&) { frameDelta = time::deltaTime(); };
    })});
    // 0.05 s holds two fixed steps. The physics ticks are handed the fixed step, while the frame
    // tick reads the full 0.05 s, including the 0.01 s that no step has used.
    runtime->runFrame(0.05f);
    EXPECT_FLOAT_EQ(p->lastPhysicsDelta, time::kFixedStep);
    EXPECT_FLOAT_EQ(frameDelta, 0.05f);
}

TEST(RuntimeCurrent, TheNewestLiveRuntimeIsCurrentWhicheverIsDestroyedFirst) {
    auto make = [] { return std::make_unique<Runtime>(std::vector<SceneSetup>{setup("Only", nullptr)}); };
    ASSERT_EQ(Runtime::currentOrNull(), nullptr);
    auto a = make();
    auto b = make();
    auto c = make();
    EXPECT_EQ(&Runtime::current(), c.get());
    b.reset();  // one in the middle goes first
    EXPECT_EQ(Runtime::currentOrNull(), c.get());
    c.reset();
    EXPECT_EQ(Runtime::currentOrNull(), a.get());
    // Replacing a held runtime makes the new one before the old one goes.
    a = make();
    // The assignment builds the new runtime first and destroys the old one after. The old one's
    // end must take just itself out and leave the newer one current.
    EXPECT_EQ(Runtime::currentOrNull(), a.get());
    a.reset();
    EXPECT_EQ(Runtime::currentOrNull(), nullptr);
}

// Stands in for the physics adapter: records where its calls fall in the frame.
class RecordingPhysics : public PhysicsSimulation {
public:
    explicit RecordingPhysics(Journal& journal) : journal_(journal) {}
    void step(float dt) override {
        journal_.add("world", "step");
        stepSizes.push_back(dt);
        // time::deltaTime() is read inside the step, so the test can tell that it gives the fixed
        // step here and not the frame time of 0.04 s.
        stepDeltas.push_back(time::deltaTime());
    }
    void dispatchEvents() override { journal_.add("world", "events"); }
    void objectRemoved(GameObject& object) override { journal_.add("world", "removed " + object.name()); }
    std::vector<float> stepSizes, stepDeltas;

private:
    Journal& journal_;
};

TEST_F(FrameOrder, EachPhysicsStepIsTicksThenTheWorldStepThenItsEvents) {
    RecordingPhysics* world = nullptr;
    GameObject* body = nullptr;
    start({setup("Only", [&](Scene& s) {
        auto physics = std::make_unique<RecordingPhysics>(journal);
        // The pointer is taken before the move, because afterwards physics is empty. The scene
        // owns the object, so world is good as long as that scene lives.
        world = physics.get();
        s.setPhysics(std::move(physics));
        body = &s.createObject("body");
        body->addComponent<Probe>(journal, "b");
        s.createObject("wheel", body);
        s.createObject("ground").addComponent<Probe>(journal, "g");
    })});
    runtime->runFrame(0.04f);  // exactly two fixed steps
    // The sequence of ticks, world step and events is completed for the first fixed step before
    // the second begins; it is not all ticks first and then both world steps.
    EXPECT_EQ(journal.frame(1),
              (Entries{"b.start", "g.start", "b.physics", "g.physics", "world.step", "world.events",
                       "b.physics", "g.physics", "world.step", "world.events", "b.frame", "g.frame"}));
    EXPECT_EQ(world->stepSizes, (std::vector<float>{time::kFixedStep, time::kFixedStep}));
    EXPECT_EQ(world->stepDeltas, (std::vector<float>{time::kFixedStep, time::kFixedStep}));

    scene().destroy(*body);
    // A frame of 0 s makes no fixed step but still carries out the pending removal.
    runtime->runFrame(0.0f);
    const auto last = journal.frame(2);
    // Looks for the entries instead of comparing the whole list, which leaves open the order in
    // which body and wheel are reported.
    EXPECT_NE(std::find(last.begin(), last.end(), "world.removed body"), last.end());
    EXPECT_NE(std::find(last.begin(), last.end(), "world.removed wheel"), last.end())
        << "the bodies of the children leave the world too";
    EXPECT_EQ(std::count(last.begin(), last.end(), "world.step"), 0) << "no game time, no step";
}

TEST_F(FrameOrder, ComponentsMadeOrRemovedByATickJoinOrLeaveTheTicksInCreationOrder) {
    GameObject* doomed = nullptr;
    start({setup("Only", [&](Scene& s) {
        auto& maker = s.createObject("maker").addComponent<Probe>(journal, "m");
        maker.whenFrame = [&](Probe& p) {
            // n is made while the frame ticks are running and comes last in creation order, so its
            // turn would still be ahead; without an onStart it is passed over until frame 3.
            if (time::frameCount() == 2) p.scene().createObject("new").addComponent<Probe>(journal, "n");
            // doomed has its turn after maker, and frame 3 shows no d.frame: the ticks end with
            // the call to destroy(), while onDestroy waits until the frame ticks are over.
            if (time::frameCount() == 3) p.scene().destroy(*doomed);
        };
        doomed = &s.createObject("doomed");
        doomed->addComponent<Probe>(journal, "d");
    })});
    frames(4, 0.02f);  // one fixed step a frame
    EXPECT_EQ(journal.frame(2), (Entries{"m.physics", "d.physics", "m.frame", "n.create", "d.frame"}))
        << "made by a tick: no tick in the frame it was made";
    EXPECT_EQ(journal.frame(3),
              (Entries{"n.start", "m.physics", "d.physics", "n.physics", "m.frame", "n.frame", "d.destroy"}));
    EXPECT_EQ(journal.frame(4), (Entries{"m.physics", "n.physics", "m.frame", "n.frame"}));
}

}  // namespace
}  // namespace engine
