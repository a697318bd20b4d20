// Delayed calls by name: timing in game time, once only, unknown names, order with routines.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::Probe;
using coretest::setup;

class DelayedCalls : public CoreTest {
protected:
    // Starts a scene with one probe that has a single call registered, and returns that probe. The
    // setup function fills the pointer, so start has to have built the scene before the return.
    Probe& startWithCaller() {
        start({setup("Only", [&](Scene& s) {
            caller = &s.createObject("caller").addComponent<Probe>(journal, "caller", false);
            caller->registerCall("ActivateContinueButton", [&] { journal.add("caller", "call"); });
        })});
        return *caller;
    }
    Probe* caller = nullptr;
};

struct CallCase {
    float scale;
    float delay;
    std::uint64_t frame;  // at 1/60 s a frame
};

TEST_F(DelayedCalls, AnInvokedCallRunsOnceAtTheFirstFrameItsTimeHasCome) {
    // The expected frame is the delay divided by the game time of one frame, rounded up. At normal
    // speed 0.01 s is 0.6 of a frame and runs in frame 1, while 0.02 s is 1.2 frames and runs in
    // frame 2. A zero delay still waits for the next frame.
    const CallCase cases[] = {
        {1.0f, 2.0f, 120}, {1.4f, 2.0f, 86},  // ceil(2 / (1.4 / 60))
        {2.0f, 2.0f, 60},  {1.0f, 0.0f, 1},   // the next routine step
        {1.0f, 0.01f, 1},  {1.0f, 0.02f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " delay " << c.delay);
        // Every case starts from a fresh clock and an empty journal, because the expected frame
        // numbers count from zero.
        time::reset();
        journal = {};
        startWithCaller().invoke("ActivateContinueButton", c.delay);
        // The scale is set after the invoke on purpose: the delay is spent in game time as frames
        // pass, so a later change of speed still affects it.
        time::setTimeScale(c.scale);
        // The 150 extra frames outlast the longest wait of 120, so a call that wrongly repeated
        // would appear a second time.
        frames(static_cast<int>(c.frame) + 150);
        EXPECT_EQ(journal.framesOf("caller.call"), (std::vector<std::uint64_t>{c.frame}));
    }
}

TEST_F(DelayedCalls, EachInvokeIsItsOwnCallAndRunsAfterTheRoutineStep) {
    Probe& p = startWithCaller();
    // The probe comes in as a parameter, which the coroutine keeps in its own frame; a capture
    // would live in the lambda object instead.
    auto routine = [](Probe& self) -> Routine {
        co_await waitSeconds(0.5f);
        self.journal().add("caller", "routine");
    };
    // This call is scheduled before the routine, yet the routine must come first in frame 30,
    // where both fall due at 0.5 s. The order within a frame therefore depends on kind and not on
    // who asked first.
    p.invoke("ActivateContinueButton", 0.5f);
    p.startRoutine(routine(p));
    p.invoke("ActivateContinueButton", 0.5f);
    p.invoke("ActivateContinueButton", 1.0f);
    frames(90);
    EXPECT_EQ(journal.frame(30), (std::vector<std::string>{"caller.routine", "caller.call", "caller.call"}));
    EXPECT_EQ(journal.framesOf("caller.call"), (std::vector<std::uint64_t>{30, 30, 60}));
}

TEST_F(DelayedCalls, AnUnknownNameLogsAnErrorAndSchedulesNothing) {
    Probe& p = startWithCaller();
    p.invoke("Missing", 0.1f);
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_TRUE(logs.contains("Missing"));
    // Asking for an unknown name must not register it as a side effect.
    EXPECT_FALSE(p.hasCall("Missing"));
    EXPECT_TRUE(p.hasCall("ActivateContinueButton"));
    frames(30);
    EXPECT_EQ(journal.entries.size(), 2u) << "only create and start";
}

TEST_F(DelayedCalls, ACallCanScheduleItselfAgain) {
    Probe& p = startWithCaller();
    int runs = 0;
    p.registerCall("Again", [&] {
        journal.add("caller", "again");
        // Each run schedules the next from its own frame, 0.25 s or 15 frames later. The third run
        // makes the counter 3 and schedules nothing, so the 120 frames show just three entries.
        if (++runs < 3) p.invoke("Again", 0.25f);
    });
    p.invoke("Again", 0.25f);
    frames(120);
    EXPECT_EQ(journal.framesOf("caller.again"), (std::vector<std::uint64_t>{15, 30, 45}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Counts its ticks; `quiet` ones have said they never tick, unless they resumed.
class TickCounter : public Component {
public:
    // The order matters: with both flags set the skip comes first and the resume cancels it, so
    // the component ends up ticking.
    TickCounter(bool quiet, bool resume) {
        if (quiet) skipTicks();
        if (resume) resumeTicks();
    }
    int frames = 0;
    int physics = 0;
    void onFrame() override { ++frames; }
    void onPhysicsTick() override { ++physics; }
};

TEST_F(CoreTest, AComponentThatSkipsTicksGetsNoneAndOneThatResumesGetsThemAll) {
    TickCounter *plain = nullptr, *quiet = nullptr, *resumed = nullptr;
    start({setup("Only", [&](Scene& s) {
        plain = &s.createObject("plain").addComponent<TickCounter>(false, false);
        quiet = &s.createObject("quiet").addComponent<TickCounter>(true, false);
        resumed = &s.createObject("resumed").addComponent<TickCounter>(true, true);
    })});
    frames(6);
    EXPECT_EQ(plain->frames, 6);
    // Physics ticks need not match frames one to one, so their number is not pinned. The plain
    // counter serves as the measure for the resumed one.
    EXPECT_GT(plain->physics, 0);
    EXPECT_FALSE(quiet->ticks());
    EXPECT_EQ(quiet->frames, 0);
    EXPECT_EQ(quiet->physics, 0);
    EXPECT_EQ(resumed->frames, plain->frames);
    EXPECT_EQ(resumed->physics, plain->physics);
}

// Ticks one kind (`frames`: the frame ticks, else the physics ticks) `until` times, then
// says it has nothing more to do there; the other kind goes on.
class TickQuitter : public Component {
public:
    TickQuitter(bool frames, int until) : quitsFrames_(frames), until_(until) {}
    int frames = 0;
    int physics = 0;
    // The count goes up before the comparison, so the tick in which it quits is included and the
    // total stays at until_. It quits from inside the tick itself, while the engine is still
    // handing ticks out.
    void onFrame() override {
        if (++frames == until_ && quitsFrames_) stopFrameTicks();
    }
    void onPhysicsTick() override {
        if (++physics == until_ && !quitsFrames_) stopPhysicsTicks();
    }
    int& quitKind() { return quitsFrames_ ? frames : physics; }
    int& otherKind() { return quitsFrames_ ? physics : frames; }

private:
    bool quitsFrames_;
    int until_;
};

TEST_F(CoreTest, AComponentThatStopsOneKindOfTicksGetsNoMoreOfThemAndKeepsTheOther) {
    for (bool quitsFrames : {false, true}) {
        SCOPED_TRACE(quitsFrames ? "frame ticks" : "physics ticks");
        TickCounter* plain = nullptr;
        TickQuitter *quitter = nullptr, *later = nullptr;
        start({setup("Only", [&](Scene& s) {
            quitter = &s.createObject("quitter").addComponent<TickQuitter>(quitsFrames, 3);
            plain = &s.createObject("plain").addComponent<TickCounter>(false, false);
            // Its limit of 1000 lies far beyond the 36 frames run here, so it never quits. It
            // shows that another component's quitting costs it no ticks.
            later = &s.createObject("later").addComponent<TickQuitter>(quitsFrames, 1000);
        })});
        const auto plainQuitKind = [&] { return quitsFrames ? plain->frames : plain->physics; };
        const auto plainOtherKind = [&] { return quitsFrames ? plain->physics : plain->frames; };
        frames(30);
        // Makes sure enough ticks of that kind took place for a count of 3 to mean that the
        // component stopped.
        ASSERT_GT(plainQuitKind(), 10);
        EXPECT_EQ(quitter->quitKind(), 3);
        EXPECT_EQ(quitter->otherKind(), plainOtherKind());
        EXPECT_EQ(later->quitKind(), plainQuitKind());
        // Hidden and shown again, it stays out of the ticks it left.
        quitter->gameObject().setActive(false);
        frames(3);
        quitter->gameObject().setActive(true);
        frames(3);
        // Only the kind it left is compared from here on, since the plain counter was never hidden
        // and may be ahead in the other.
        EXPECT_EQ(quitter->quitKind(), 3);
        EXPECT_EQ(later->quitKind(), plainQuitKind());
    }
}

// The starts are looked at again only after a change that can make one due; each such
// change must still start the component in the frame that follows it.
TEST_F(CoreTest, AWaitingComponentStartsInTheFrameAfterWhateverMakesItDue) {
    // The three probes wait for different reasons: hidden sits under an inactive box, off is
    // disabled itself, and moved belongs to an object that is under the box until it gets an
    // active parent.
    GameObject *box = nullptr, *inner = nullptr, *late = nullptr;
    Probe *hidden = nullptr, *off = nullptr, *moved = nullptr;
    start({setup("Only", [&](Scene& s) {
        box = &s.createObject("box");
        box->setActive(false);
        hidden = &s.createObject("hidden", box).addComponent<Probe>(journal, "hidden", false);
        inner = &s.createObject("inner");
        off = &inner->addComponent<Probe>(journal, "off", false);
        off->setEnabled(false);
        late = &s.createObject("late", box);
        moved = &late->addComponent<Probe>(journal, "moved", false);
    })});
    frames(3);
    // The order is part of the test. Activating the box earlier would start moved as well while it
    // is still a child, and its check for not having started yet would then fail.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"off", [&] { off->setEnabled(true); }},
        {"moved", [&] { late->setParent(inner); }},
        {"hidden", [&] { box->setActive(true); }},
    };
    for (const auto& [who, change] : changes) {
        EXPECT_FALSE(journal.has(std::string(who) + ".start")) << who;
        frames(2);
        const std::uint64_t changedAt = time::frameCount();
        change();
        // Two frames are run though the start is due in the first, so a second start would show up
        // as an extra entry.
        frames(2);
        EXPECT_EQ(journal.framesOf(std::string(who) + ".start"), (std::vector<std::uint64_t>{changedAt + 1}))
            << who;
    }
    EXPECT_TRUE(hidden->started() && off->started() && moved->started());
}

}  // namespace
}  // namespace engine
