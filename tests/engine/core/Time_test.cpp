// Game time: the frame's game time from clock time and the time scale, the cap, fixed
// physics steps and the process-wide scale across scene changes.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::kFrame;
using coretest::Probe;
using coretest::setup;

// The tests advance time through runtime->runFrame or frames, and read it back through the time
// functions or the probe's hook. The hook points into this fixture and the probe belongs to the
// scene made by the latest start, so a second startCounting replaces the pointer.
class GameTime : public CoreTest {
protected:
    // One scene whose only component counts ticks and remembers the frame's times.
    Probe& startCounting() {
        start({setup("Only", [&](Scene& s) {
            probe = &s.createObject("p").addComponent<Probe>(journal, "p", false);
            probe->whenFrame = [&](Probe&) {
                seenDelta = time::deltaTime();
                seenUnscaled = time::unscaledDeltaTime();
            };
        })});
        return *probe;
    }
    Probe* probe = nullptr;
    // Neither time can be negative here, so -1 left in place shows that the hook did not run.
    float seenDelta = -1.0f;
    float seenUnscaled = -1.0f;
};

struct FrameTimeCase {
    float clock;
    float scale;
    float gameTime;
};

TEST_F(GameTime, FrameGameTimeIsClockTimesScaleCappedAtAThirdOfASecond) {
    const FrameTimeCase cases[] = {
        {kFrame, 1.0f, kFrame}, {kFrame, 1.4f, 1.4f / 60}, {kFrame, 0.0f, 0.0f}, {0.1f, 2.0f, 0.2f},
        {0.5f, 1.0f, 0.333f},   {kFrame, 30.0f, 0.333f},   {0.2f, 1.5f, 0.3f},   {0.25f, 1.5f, 0.333f},
    };
    startCounting();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << " scale " << c.scale);
        time::setTimeScale(c.scale);
        // The runtime is started once for all cases, so game time keeps adding up and only the
        // difference belongs to this frame.
        const double before = time::now();
        runtime->runFrame(c.clock);
        EXPECT_FLOAT_EQ(seenDelta, c.gameTime);
        // The cap and the scale leave the unscaled time alone: a clock of 0.5 gives a game time of
        // 0.333 but is still seen as 0.5.
        EXPECT_FLOAT_EQ(seenUnscaled, c.clock);
        EXPECT_NEAR(time::now() - before, c.gameTime, 1e-6);
    }
    EXPECT_EQ(time::frameCount(), std::size(cases));
}

struct TickCase {
    float clock;
    float scale;
    int frames;
    int physicsTicks;
};

TEST_F(GameTime, PhysicsRunsFixedStepsOfGameTimeAtMostEightPerFrame) {
    // The counts follow from a step of 0.02 s. Three frames of 1/60 s make 0.05 s, so two steps
    // run and 0.01 s waits; 0.333 s holds 16 whole steps, of which 8 run.
    const TickCase cases[] = {
        {kFrame, 1.0f, 60, 50},                          // one second of game time
        {kFrame, 1.4f, 60, 70},                          // 1.4 s
        {kFrame, 0.5f, 120, 50},                         // one second at half speed
        {kFrame, 1.0f, 3, 2},                            // 0.05 s
        {kFrame, 0.0f, 60, 0},                           // paused
        {0.02f, 1.0f, 10, 10},                           // exactly one step a frame
        {0.1f, 1.0f, 1, 5},      {0.333f, 1.0f, 1, 8},   // 16 steps due, 8 allowed
        {1.0f, 1.0f, 1, 8},      {kFrame, 25.0f, 1, 8},  // capped game time, then capped steps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "clock " << c.clock << " scale " << c.scale << " frames " << c.frames);
        // The reset must come before the scale is set, since it puts the scale back to 1. The new
        // scene gives a fresh probe, whose counts start at zero.
        time::reset();
        startCounting();
        time::setTimeScale(c.scale);
        frames(c.frames, c.clock);
        EXPECT_EQ(probe->physicsTicks, c.physicsTicks);
        EXPECT_EQ(probe->frameTicks, c.frames);
    }
}

TEST_F(GameTime, ALongFrameLeavesNoBacklogOfSteps) {
    startCounting();
    runtime->runFrame(1.0f);
    ASSERT_EQ(probe->physicsTicks, 8);
    // The dropped time must not come back as bursts of steps in the following frames.
    frames(30);
    // Thirty frames are 0.5 s, or 25 steps, with one either way for the remainder the long frame
    // may leave. Steps carried over from that frame would push the count past 26.
    EXPECT_LE(probe->physicsTicks - 8, 26);
    EXPECT_GE(probe->physicsTicks - 8, 24);
}

TEST_F(GameTime, TimeScaleIsProcessWideAndSurvivesASceneChange) {
    float deltaInSecond = -1.0f;
    start({setup("First",
                 [&](Scene& s) {
                     auto& p = s.createObject("p").addComponent<Probe>(journal, "p", false);
                     p.whenFrame = [](Probe&) {
                         // The change is asked for during the second frame, whose delta is already
                         // fixed at 1/60. The third frame is therefore the first to run at 1.4, in
                         // the second scene, which gives the sum checked below.
                         if (time::frameCount() == 2) {
                             time::setTimeScale(1.4f);
                             Runtime::current().loadScene("Second");
                         }
                     };
                 }),
           setup("Second", [&](Scene& s) {
               auto& p = s.createObject("q").addComponent<Probe>(journal, "q", false);
               p.whenFrame = [&](Probe&) { deltaInSecond = time::deltaTime(); };
           })});
    frames(3);
    ASSERT_EQ(scene().name(), "Second");
    EXPECT_FLOAT_EQ(time::timeScale(), 1.4f);
    EXPECT_FLOAT_EQ(deltaInSecond, 1.4f / 60);
    EXPECT_NEAR(time::now(), 2.0 / 60 + 1.4 / 60, 1e-6) << "game time goes on across the change";
    EXPECT_EQ(time::frameCount(), 3u);
}

TEST_F(GameTime, ScaleIsNeverNegativeAndResetForTestsRestoresANewProcess) {
    time::setTimeScale(-2.0f);
    EXPECT_EQ(time::timeScale(), 0.0f);
    time::setTimeScale(3.0f);
    // Frames are run first so that game time and the frame count are above zero; otherwise the
    // checks after the reset would prove nothing.
    startCounting();
    frames(2);
    time::reset();
    EXPECT_EQ(time::timeScale(), 1.0f);
    EXPECT_EQ(time::now(), 0.0);
    EXPECT_EQ(time::frameCount(), 0u);
}

}  // namespace
}  // namespace engine
