// Scene loads: by index and by name, unknown scenes, survivors, asynchronous loads with
// preparation, the hold at 0.9 and the minimum preparation time.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::kFrame;
using coretest::Probe;
using coretest::setup;

// Needs `total` steps; counts every call so that extra calls show.
class CountedPreparation : public ScenePreparation {
public:
    // total must be above 0, because fraction() divides by it.
    explicit CountedPreparation(int total) : total_(total) {}
    // Returns true from the call that reaches the total: with 3, the answers are false, false,
    // true. Later calls still raise calls while done_ stays at the total, which is how a surplus
    // call shows.
    bool step() override {
        ++calls;
        if (done_ < total_) ++done_;
        return done_ == total_;
    }
    float fraction() const override { return static_cast<float>(done_) / static_cast<float>(total_); }
    int calls = 0;

private:
    int total_;
    int done_ = 0;
};

class SceneLoads : public CoreTest {
protected:
    // Build list: 0 "Startup", 1 "Lobby", 2 "Race" (with a preparation of `steps` steps).
    void startThree(int steps = 4) {
        // The builders can run long after this function has returned, and they hold the name as a
        // bare pointer. It has to be a string that lives as long as the runtime, as the literals
        // below do.
        auto plain = [this](const char* name) {
            return setup(name, [this, name](Scene& s) {
                // With false the Probe leaves physics and frame ticks out of the journal; create,
                // start and destroy are still written.
                s.createObject(std::string(name) + "Root").addComponent<Probe>(journal, name, false);
            });
        };
        SceneSetup race{"Race",
                        [this](Scene& s, ScenePreparation* prepared) {
                            raceBuiltWith = prepared;
                            if (auto* counted = dynamic_cast<CountedPreparation*>(prepared))
                                callsAtBuild = counted->calls;
                            s.createObject("RaceRoot");
                        },
                        [this, steps](const std::any& argument) -> std::unique_ptr<ScenePreparation> {
                            // The pointer form of any_cast gives null instead of throwing when the
                            // argument is empty or holds another type: a handed 7 is recorded as
                            // 7, no value as -1.
                            const int* handed = std::any_cast<int>(&argument);
                            preparedWith.push_back(handed ? *handed : -1);
                            auto p = std::make_unique<CountedPreparation>(steps);
                            preparation = p.get();
                            return p;
                        }};
        start({plain("Startup"), plain("Lobby"), race});
    }
    ScenePreparation* raceBuiltWith = nullptr;
    std::vector<int> preparedWith;  // each preparation's handed int; -1: none
    int callsAtBuild = -1;
    CountedPreparation* preparation = nullptr;
};

struct LoadCase {
    const char* label;
    std::function<void(Runtime&)> load;
    const char* expected;
};

TEST_F(SceneLoads, LoadByIndexOrNameSwitchesAtTheEndOfTheFrame) {
    const LoadCase cases[] = {
        {"index 1", [](Runtime& r) { r.loadScene(1); }, "Lobby"},
        {"name Lobby", [](Runtime& r) { r.loadScene(std::string("Lobby")); }, "Lobby"},
        {"name Race", [](Runtime& r) { r.loadScene(std::string("Race")); }, "Race"},
        {"index 0 again", [](Runtime& r) { r.loadScene(0); }, "Startup"},
        {"last request wins",
         [](Runtime& r) {
             // Both requests wait for the end of the frame, so the second can still replace the
             // first and Lobby is what comes up.
             r.loadScene(2);
             r.loadScene(1);
         },
         "Lobby"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        startThree();
        std::string sceneAtRender;
        runtime->renderStep = [&] { sceneAtRender = runtime->activeScene().name(); };
        // Taken as an address because a name would not tell a reload of Startup from no change.
        Scene* before = &scene();
        c.load(*runtime);
        EXPECT_EQ(&scene(), before) << "nothing changes before the end of the frame";
        frames(1);
        EXPECT_EQ(sceneAtRender, "Startup");
        EXPECT_EQ(scene().name(), c.expected);
        EXPECT_EQ(scene().buildIndex(), runtime->buildIndexOf(c.expected));
        EXPECT_EQ(logs.errorCount(), 0u);
    }
    EXPECT_EQ(runtime->sceneCount(), 3);
    EXPECT_EQ(runtime->buildIndexOf("Nowhere"), -1);
}

TEST_F(SceneLoads, TheOldSceneIsDestroyedAfterItsRemovalsAndBeforeTheNewBuild) {
    startThree();
    journal = {};
    auto& p = scene().createObject("late").addComponent<Probe>(journal, "late", false);
    p.whenFrame = [](Probe& self) {
        // Both requests are made in one tick and carried out at the end of the frame, in a fixed
        // order: first the pending removal, then the rest of the old scene, then the build of the
        // new one.
        self.scene().destroy(self.gameObject());
        Runtime::current().loadScene(1);
    };
    frames(1);
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"0:late.create", "1:Startup.start", "1:late.start", "1:late.destroy",
                                        "1:Startup.destroy", "1:Lobby.create"}));
}

struct BadLoad {
    const char* label;
    std::function<void(Runtime&)> load;
    const char* logText;
};

TEST_F(SceneLoads, AnUnknownSceneLogsAnErrorAndChangesNothing) {
    const BadLoad cases[] = {
        {"name", [](Runtime& r) { r.loadScene(std::string("Nowhere")); },
         "Scene 'Nowhere' is not in the build list"},
        {"index 3", [](Runtime& r) { r.loadScene(3); }, "Scene with build index 3 is not in the build list"},
        {"index -1", [](Runtime& r) { r.loadScene(-1); },
         "Scene with build index -1 is not in the build list"},
        {"async name",
         [](Runtime& r) {
             // Even a refused request returns a load object that can be asked; it reports that it
             // is not done.
             auto load = r.loadSceneAsync(std::string("Nowhere"));
             EXPECT_FALSE(load->isDone());
         },
         "Scene 'Nowhere' is not in the build list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        startThree();
        logs.clear();
        // The good request comes first, so a bad one that cleared or replaced it would leave the
        // scene at Startup.
        runtime->loadScene(1);
        c.load(*runtime);  // a bad request does not cancel the good one
        frames(1);
        EXPECT_EQ(scene().name(), "Lobby");
        EXPECT_EQ(logs.errorCount(), 1u);
        EXPECT_TRUE(logs.contains(c.logText)) << (logs.texts().empty() ? "" : logs.texts().front());
        frames(3);
        EXPECT_EQ(scene().name(), "Lobby");
    }
}

TEST_F(SceneLoads, AsyncLoadRisesHoldsAtNineTenthsAndSwitchesWhenAllowed) {
    startThree(4);
    auto load = runtime->loadSceneAsync("Race");
    // Held before the first frame; otherwise the switch would come in the frame of the fourth
    // step.
    load->allowActivation(false);
    std::vector<float> rising;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        // One step is made a frame and progress is 0.9 times the fraction done: 1 of 4 steps gives
        // 0.225, 4 of 4 gives 0.9. The last tenth is kept for the switch itself.
        rising.push_back(load->progress());
    }
    EXPECT_EQ(rising, (std::vector<float>{0.9f * 0.25f, 0.9f * 0.5f, 0.9f * 0.75f, 0.9f}));
    for (int i = 0; i < 10; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(load->progress(), 0.9f);
        EXPECT_FALSE(load->isDone());
        EXPECT_EQ(scene().name(), "Startup");
    }
    ASSERT_NE(preparation, nullptr);
    EXPECT_EQ(preparation->calls, 4) << "a finished preparation is not stepped again";

    std::string sceneAtRender;
    runtime->renderStep = [&] { sceneAtRender = runtime->activeScene().name(); };
    load->allowActivation(true);
    frames(1);
    EXPECT_EQ(sceneAtRender, "Startup") << "the switch is at the end of the frame";
    EXPECT_EQ(scene().name(), "Race");
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(raceBuiltWith, preparation) << "the build gets the finished preparation";
}

TEST_F(SceneLoads, AllowedAsyncLoadSwitchesInTheFrameItsPreparationFinishes) {
    startThree(3);
    std::shared_ptr<AsyncLoad> load;
    // Started from a frame tick, as game code does.
    auto& p = scene().root(0).addComponent<Probe>(journal, "starter", false);
    p.whenFrame = [&](Probe&) {
        // The preparation is stepped later in this same frame, so its three steps fall in frames
        // 2, 3 and 4. Two are done when the checks after frame 3 run.
        if (time::frameCount() == 2) load = Runtime::current().loadSceneAsync(2);
    };
    frames(3);
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(scene().name(), "Startup");
    frames(1);  // frame 4: third step
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(scene().name(), "Race");
}

TEST_F(SceneLoads, MinimumPreparationTimeDelaysTheSwitchByClockTime) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        startThree(2);
        time::setTimeScale(scale);  // the minimum is clock time, whatever the scale
        runtime->setMinimumPreparationSeconds(0.5f);
        auto load = runtime->loadSceneAsync("Race");
        // 15 frames are 0.25 s, half the minimum, so progress is near 0.9 * 0.5 = 0.45 although
        // two steps need no more than two frames. Measured in game time, scale 2 would already
        // have reached the full 0.5 s.
        frames(15);
        EXPECT_NEAR(load->progress(), 0.45f, 0.01f);
        frames(14);
        EXPECT_FALSE(load->isDone());
        EXPECT_LT(load->progress(), 0.9f);
        frames(1);  // 30 frames = 0.5 s
        EXPECT_TRUE(load->isDone());
        EXPECT_EQ(scene().name(), "Race");
        EXPECT_EQ(preparation->calls, 2) << "stepped until done, not every frame of the wait";
    }
}

TEST_F(SceneLoads, ASynchronousLoadRunsThePreparationToTheEndAtOnce) {
    startThree(5);
    runtime->loadScene("Race");
    // One frame has to do: the five steps are not spread over frames as an asynchronous load would
    // spread them.
    frames(1);
    EXPECT_EQ(scene().name(), "Race");
    EXPECT_NE(raceBuiltWith, nullptr);
    EXPECT_EQ(callsAtBuild, 5) << "prepared to the end before the build";
}

TEST_F(SceneLoads, ASynchronousRequestWinsOverAnAsyncLoadOfTheSameFrame) {
    // With a single step the asynchronous load would be ready in this very frame, so both loads
    // compete for the same switch.
    startThree(1);
    auto load = runtime->loadSceneAsync("Race");
    runtime->loadScene("Lobby");
    frames(1);
    EXPECT_EQ(scene().name(), "Lobby");
    EXPECT_FALSE(load->isDone());
}

TEST_F(SceneLoads, EveryKindOfLoadHandsItsValueToTheScenesPreparationOnce) {
    const LoadCase cases[] = {
        {"by index", [](Runtime& r) { r.loadScene(2, 7); }, nullptr},
        {"by name", [](Runtime& r) { r.loadScene(std::string("Race"), 7); }, nullptr},
        {"asynchronous", [](Runtime& r) { r.loadSceneAsync("Race", 7); }, nullptr},
        {"later request wins",
         [](Runtime& r) {
             r.loadScene(2, 3);
             // The value 3 does not reach a preparation: for these loads one is made when the load
             // is carried out, not when it is asked for, so the replaced request leaves no trace
             // in preparedWith.
             r.loadScene(2, 7);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        startThree(1);
        preparedWith.clear();
        c.load(*runtime);
        frames(2);
        EXPECT_EQ(scene().name(), "Race");
        EXPECT_EQ(preparedWith, (std::vector<int>{7}));
        // The value goes with its load: the next load without one hands nothing.
        runtime->loadScene(1);
        frames(1);
        // Race is prepared a second time here, and the recorded -1 shows that the 7 was not kept
        // for it.
        runtime->loadScene(2);
        frames(1);
        EXPECT_EQ(preparedWith, (std::vector<int>{7, -1}));
    }
}

TEST_F(SceneLoads, TheRunSeedsCountOnFromTheRunSeedAndStartAgainWhenItIsSet) {
    startThree();
    runtime->setRunSeed(41);
    // Returns the current value and then counts up, so 41 is followed by 42, and by 43 in the next
    // scene.
    EXPECT_EQ(runtime->nextRunSeed(), 41u);
    EXPECT_EQ(runtime->nextRunSeed(), 42u);
    runtime->loadScene(1);
    frames(1);
    EXPECT_EQ(runtime->nextRunSeed(), 43u) << "a scene change keeps the count";
    runtime->setRunSeed(7);
    EXPECT_EQ(runtime->nextRunSeed(), 7u);
    // Without a fixed seed the value cannot be foretold, so just its size is checked: at most nine
    // digits.
    runtime->setRunSeed(std::nullopt);
    EXPECT_LT(runtime->nextRunSeed(), 1000000000u) << "fresh seeds stay short enough to type";
}

}  // namespace
}  // namespace engine
