// Removal at the end of the frame and what the rest of the frame and the next one see.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using coretest::setup;
using Entries = std::vector<std::string>;

Routine wakeAfter(Probe& p, float seconds) {
    co_await waitSeconds(seconds);
    p.journal().add(p.id(), "woke");
}

// parent "p" with a tagged child "c"; a tagged root "other"; a watcher made last, so its
// frame tick comes after the destroying one in the same frame.
class Removal : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        start({setup("Only", [&](Scene& s) {
            parent = &s.createObject("p");
            parent->addComponent<Probe>(journal, "p", false);
            child = &s.createObject("c", parent);
            child->setTag("Enemy");
            childProbe = &child->addComponent<Probe>(journal, "c", false);
            grandchild = &s.createObject("g", child);
            grandchild->addComponent<Probe>(journal, "g", false);
            other = &s.createObject("other");
            other->setTag("Enemy");
            killer = &s.createObject("killer").addComponent<Probe>(journal, "killer", false);
            watcher = &s.createObject("watcher").addComponent<Probe>(journal, "watcher", false);
        })});
        runtime->renderStep = [&] { journal.add("app", "render"); };
    }
    // Destroys `target` in the frame tick of `frame`.
    void destroyAt(std::uint64_t frame, GameObject*& target) {
        killer->whenFrame = [frame, &target](Probe& self) {
            if (time::frameCount() == frame) self.scene().destroy(*target);
        };
    }

    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    GameObject* other = nullptr;
    Probe* childProbe = nullptr;
    Probe* killer = nullptr;
    Probe* watcher = nullptr;
};

TEST_F(Removal, ADestroyedObjectIsStillSeenForTheRestOfTheFrameAndGoneTheNext) {
    destroyAt(2, child);
    std::vector<std::size_t> tagged, children;
    watcher->whenFrame = [&](Probe& self) {
        tagged.push_back(self.scene().findAllWithTag("Enemy").size());
        children.push_back(parent->childCount());
        if (time::frameCount() == 2) {
            EXPECT_TRUE(child->isPendingDestroy());
        }
    };
    frames(3);
    EXPECT_EQ(tagged, (std::vector<std::size_t>{2, 2, 1}));
    EXPECT_EQ(children, (std::vector<std::size_t>{1, 1, 0}));
    EXPECT_EQ(scene().findWithTag("Enemy"), other);
    EXPECT_EQ(journal.frame(2), (Entries{"app.render", "c.destroy", "g.destroy"}))
        << "onDestroy at the end of the frame, the children with it";
    for (GameObject* o : scene().hierarchy()) {
        EXPECT_NE(o->name(), "g");
    }
}

TEST_F(Removal, ARemovedObjectsRoutinesAndDelayedCallsNeverRun) {
    childProbe->startRoutine(wakeAfter(*childProbe, 0.5f));
    childProbe->registerCall("Later", [&] { journal.add("c", "later"); });
    childProbe->invoke("Later", 0.5f);
    // The grandchild's routine goes with its grandparent's removal too.
    auto* g = grandchild->getComponent<Probe>();
    g->startRoutine(wakeAfter(*g, 0.5f));
    EXPECT_EQ(scene().routineCount(), 2u);
    destroyAt(10, parent);
    frames(120);
    EXPECT_FALSE(journal.has("c.woke"));
    EXPECT_FALSE(journal.has("g.woke"));
    EXPECT_FALSE(journal.has("c.later"));
    EXPECT_EQ(scene().routineCount(), 0u);
    EXPECT_EQ(journal.framesOf("p.destroy"), (std::vector<std::uint64_t>{10}));
    EXPECT_EQ(journal.framesOf("c.destroy"), (std::vector<std::uint64_t>{10}));
    EXPECT_EQ(scene().rootCount(), 3u);  // other, killer, watcher
}

TEST_F(Removal, DestroyingTwiceInAFrameRemovesOnce) {
    killer->whenFrame = [&](Probe& self) {
        if (time::frameCount() != 1) return;
        self.scene().destroy(*child);
        self.scene().destroy(*child);
        self.scene().destroy(*parent);  // its child is already marked
    };
    frames(2);
    EXPECT_EQ(journal.count("1:c.destroy"), 1u);
    EXPECT_EQ(journal.count("1:g.destroy"), 1u);
    EXPECT_EQ(journal.count("1:p.destroy"), 1u);
}

TEST_F(Removal, RemovalStartedFromOnDestroyIsSafe) {
    // Each hook reaches for objects that are being removed with it.
    parent->getComponent<Probe>()->whenDestroyed = [&](Probe& self) {
        self.scene().destroy(*child);
        self.scene().destroy(*grandchild);
    };
    childProbe->whenDestroyed = [&](Probe& self) {
        self.registerCall("Ghost", [&] { journal.add("c", "ghost"); });
        self.invoke("Ghost", 0.0f);
        self.startRoutine(wakeAfter(self, 0.0f));
        self.scene().destroy(*other);  // an unrelated object: removed as well
    };
    destroyAt(2, parent);
    frames(4);
    EXPECT_EQ(journal.count("2:c.destroy"), 1u);
    EXPECT_EQ(journal.count("2:g.destroy"), 1u);
    EXPECT_FALSE(journal.has("c.ghost")) << "a removed component's calls never run";
    EXPECT_FALSE(journal.has("c.woke"));
    EXPECT_EQ(scene().routineCount(), 0u);
    EXPECT_EQ(scene().findWithTag("Enemy"), nullptr);
    EXPECT_EQ(scene().rootCount(), 2u);  // killer, watcher
}

TEST_F(Removal, InactiveObjectsCanBeRemovedAndStillGetOnDestroy) {
    child->setActive(false);
    destroyAt(3, child);
    frames(4);
    EXPECT_EQ(journal.framesOf("c.destroy"), (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(parent->childCount(), 0u);
}

TEST_F(Removal, UnloadingTheSceneDestroysEveryCreatedComponentOnce) {
    frames(1);
    endSession();
    for (const char* id : {"p", "c", "g", "killer", "watcher"})
        EXPECT_EQ(journal.count(std::string("1:") + id + ".destroy"), 1u) << id;
}

TEST_F(Removal, AnOnDestroyThatSpawnsObjectsIsSafeAtRemovalAndAtUnload) {
    // Spawning something where an object goes (debris, a sound) is common; at unload the
    // spawn lands in a scene that is being torn down.
    int spawned = 0;
    auto spawn = [&](Probe& self) {
        GameObject& debris = self.scene().createObject("debris");
        for (int i = 0; i < 8; ++i) debris.addComponent<Probe>(journal, "debris", false);
        ++spawned;
    };
    parent->getComponent<Probe>()->whenDestroyed = spawn;
    childProbe->whenDestroyed = spawn;
    destroyAt(2, child);
    frames(3);
    EXPECT_EQ(spawned, 1);
    EXPECT_NE(scene().findActive("debris"), nullptr);
    EXPECT_EQ(journal.count("2:debris.create"), 8u);
    EXPECT_EQ(journal.count("3:debris.start"), 8u);
    endSession();  // unload: parent spawns while everything goes
    EXPECT_EQ(spawned, 2);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Objects made in a start: they start in the next frame's starts, unless the maker starts
// them at once, when they start in its own frame, before the frame's physics step.
class StartsOfObjectsMadeInAStart : public coretest::CoreTest {
protected:
    void build(bool startNow) {
        start({coretest::setup("Only", [&, startNow](Scene& s) {
            auto& maker = s.createObject("maker").addComponent<coretest::Probe>(journal, "maker");
            maker.whenStarted = [&, startNow](coretest::Probe& p) {
                Scene& scene = p.scene();
                GameObject* made = nullptr;
                {
                    Scene::BuildScope scope(scene);
                    made = &scene.createObject("made");
                    made->addComponent<coretest::Probe>(journal, "made");
                    scene.createObject("child", made).addComponent<coretest::Probe>(journal, "child");
                    GameObject& hidden = scene.createObject("hidden", made);
                    hidden.setActive(false);
                    hidden.addComponent<coretest::Probe>(journal, "hidden");
                }
                if (startNow) scene.startNow(*made);
            };
        })});
        frames(2, 0.025f);  // a physics step in every frame
    }
};

TEST_F(StartsOfObjectsMadeInAStart, WaitForTheNextFrameByDefault) {
    build(false);
    const std::uint64_t first = journal.framesOf("maker.start").at(0);
    EXPECT_EQ(journal.framesOf("made.start").at(0), first + 1);
    EXPECT_FALSE(journal.has("hidden.start"));
}

TEST_F(StartsOfObjectsMadeInAStart, StartNowStartsThemBeforeTheFramesPhysicsInCreationOrder) {
    build(true);
    const std::uint64_t first = journal.framesOf("maker.start").at(0);
    const std::vector<std::string> f = journal.frame(first);
    auto at = [&](const std::string& e) { return std::find(f.begin(), f.end(), e) - f.begin(); };
    ASSERT_NE(at("made.start"), static_cast<long>(f.size()));
    EXPECT_LT(at("made.start"), at("child.start"));
    EXPECT_LT(at("child.start"), at("made.physics"));
    EXPECT_LT(at("maker.physics"), at("made.physics"));    // the tick lists keep creation order
    EXPECT_EQ(journal.framesOf("made.start").size(), 1u);  // not again in the next frame
    EXPECT_FALSE(journal.has("hidden.start"));             // a hidden object still waits to show
}

}  // namespace
}  // namespace engine
