// Objects marked to survive scene changes: they move to the next scene, keep their
// place in creation order, their routines and delayed calls, and the new scene sees them.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using coretest::setup;

// Never returns, so it lives as long as its owner's routines do. It waits before it counts:
// nothing is added until the first frame resumes it, then one per frame. `count` is held by
// reference and must outlive those frames.
Routine countFrames(int& count) {
    for (;;) {
        co_await nextFrame();
        ++count;
    }
}

// A one-of-a-kind object: a copy that finds an older one with its tag removes itself,
// so the survivor from the previous scene stays the only one.
class MusicPlayer : public Component {
public:
    void onCreate() override {
        // Finds its own object too, because buildMusic sets the tag before it adds this component.
        auto all = scene().findAllWithTag("Music");
        sawOnCreate = all.size();
        // The list is in creation order with survivors in front, so the last entry is the copy
        // running this, not the older object. destroy only marks it, and the rest of onCreate
        // still runs on it.
        if (all.size() > 1) scene().destroy(*all.back());
        gameObject().markSurvivesSceneChanges();
    }
    // Tagged objects seen in onCreate, itself included: 1 for the first one made, 2 for a copy
    // made beside the survivor.
    std::size_t sawOnCreate = 0;
};

GameObject& buildMusic(Scene& s) {
    GameObject& o = s.createObject("music");
    o.setTag("Music");
    o.addComponent<MusicPlayer>();
    return o;
}

class Survivors : public CoreTest {};

TEST_F(Survivors, ASurvivorMovesFirstInCreationOrderWithItsRoutinesAndCalls) {
    GameObject* keeper = nullptr;
    GameObject* keeperChild = nullptr;
    Probe* keeperProbe = nullptr;
    int ticks = 0;
    std::vector<GameObject*> taggedInNewBuild;
    start({setup("First",
                 [&](Scene& s) {
                     keeper = &s.createObject("keeper");
                     keeper->setTag("Keep");
                     keeperChild = &s.createObject("keeperChild", keeper);
                     keeperChild->markSurvivesSceneChanges();  // marks the whole tree
                     // The probe sits on the child, so its routine and delayed call show that the
                     // whole tree moves, not just the root.
                     keeperProbe = &keeperChild->addComponent<Probe>(journal, "k", false);
                     keeperProbe->startRoutine(countFrames(ticks));
                     keeperProbe->registerCall("Ping", [&] { journal.add("k", "ping"); });
                     keeperProbe->invoke("Ping", 0.5f);  // due at frame 30, after the change
                     s.createObject("plain").addComponent<Probe>(journal, "plain", false);
                 }),
           setup("Second", [&](Scene& s) {
               GameObject& local = s.createObject("local");
               local.setTag("Keep");
               // Looked up while the set-up is still running; a search after the frame could not
               // tell whether the survivor arrived before or after the build.
               taggedInNewBuild = s.findAllWithTag("Keep");
           })});
    // Only the child was marked, so this checks that the mark reached its root.
    EXPECT_TRUE(keeper->survivesSceneChanges());
    frames(5);
    // Takes effect in the next frame, which is why one more frame runs before the checks.
    runtime->loadScene(1);
    frames(1);
    ASSERT_EQ(scene().name(), "Second");
    EXPECT_EQ(&keeper->scene(), &scene());
    EXPECT_EQ(&keeperProbe->scene(), &scene());
    EXPECT_EQ(&scene().root(0), keeper) << "survivors go in front of the new scene's objects";
    EXPECT_EQ(keeper->findChild("keeperChild"), keeperChild);
    // Stops the test here on a wrong size, since the next lines index both entries.
    ASSERT_EQ(taggedInNewBuild.size(), 2u) << "the new set-up already sees the survivor";
    EXPECT_EQ(taggedInNewBuild[0], keeper);
    EXPECT_EQ(taggedInNewBuild[1]->name(), "local");
    // Five frames, then the one that changes scene: the frame count carries on, so the unmarked
    // object goes in frame 6.
    EXPECT_EQ(journal.count("6:plain.destroy"), 1u);
    EXPECT_FALSE(journal.has("k.destroy"));

    frames(30);
    // 5 frames before the change, 1 for it and 30 after make 36, so no frame was missed or counted
    // twice.
    EXPECT_EQ(ticks, 36) << "the routine kept running across the change";
    EXPECT_EQ(journal.framesOf("k.ping"), (std::vector<std::uint64_t>{30}));
    EXPECT_EQ(scene().routineCount(), 1u);
}

TEST_F(Survivors, ANewCopyFindsTheSurvivorAndRemovesItself) {
    GameObject* original = nullptr;
    MusicPlayer* copy = nullptr;
    start({setup("First",
                 [&](Scene& s) {
                     GameObject& made = buildMusic(s);
                     // The last part of the test builds this scene again; without the check,
                     // `original` would then point at the new copy.
                     if (!original) original = &made;
                 }),
           setup("Second", [&](Scene& s) { copy = buildMusic(s).getComponent<MusicPlayer>(); })});
    EXPECT_EQ(original->getComponent<MusicPlayer>()->sawOnCreate, 1u);
    runtime->loadScene("Second");
    frames(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sawOnCreate, 2u);
    // The copy is still only marked after the frame that built it. It must be read here, as the
    // next frame removes it.
    EXPECT_TRUE(copy->gameObject().isPendingDestroy());
    frames(1);
    auto all = scene().findAllWithTag("Music");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], original);
    // And once more: the survivor survives again.
    runtime->loadScene(0);
    // One frame to change scene and one to remove the copy that the set-up made.
    frames(2);
    all = scene().findAllWithTag("Music");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], original);
}

TEST_F(Survivors, ASurvivorMarkedForRemovalDoesNotMove) {
    start({setup("First",
                 [&](Scene& s) {
                     GameObject& o = s.createObject("doomed");
                     o.markSurvivesSceneChanges();
                     auto& p = o.addComponent<Probe>(journal, "doomed", false);
                     p.whenFrame = [](Probe& self) {
                         // Marked before the load is requested, so the object is already pending
                         // when the scene changes at the end of this same frame.
                         self.scene().destroy(self.gameObject());
                         Runtime::current().loadScene(1);
                     };
                 }),
           setup("Second", [](Scene&) {})});
    frames(1);
    // The second set-up makes nothing, so any root here would be the doomed object carried over.
    EXPECT_EQ(scene().rootCount(), 0u);
    EXPECT_EQ(journal.count("1:doomed.destroy"), 1u);
}

class PhysicsLeaveLog : public PhysicsSimulation {
public:
    explicit PhysicsLeaveLog(std::vector<std::string>& left) : left_(left) {}
    void step(float) override {}
    void dispatchEvents() override {}
    // Stores the path at once, while the object still has its parents; the full "car/axle/wheel"
    // expected below depends on that.
    void objectRemoved(GameObject& object) override { left_.push_back(object.path()); }

private:
    // Belongs to the test, because the simulation itself is handed over to the scene.
    std::vector<std::string>& left_;
};

TEST_F(Survivors, EveryObjectOfASurvivingTreeLeavesTheOldWorld) {
    std::vector<std::string> left;
    start({setup("First",
                 [&](Scene& s) {
                     s.setPhysics(std::make_unique<PhysicsLeaveLog>(left));
                     GameObject& car = s.createObject("car");
                     // The inner call runs first, giving car, axle, wheel, three levels deep.
                     s.createObject("wheel", &s.createObject("axle", &car));
                     car.markSurvivesSceneChanges();
                 }),
           setup("Second", [](Scene&) {})});
    runtime->loadScene(1);
    frames(1);
    // The order of the reports is left open; a missing or repeated one would still fail the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"car", "car/axle", "car/axle/wheel"}));
    // The same three objects are now in the new scene, which made none of its own.
    EXPECT_EQ(scene().hierarchy().size(), 3u);
}

}  // namespace
}  // namespace engine
