// Timed routines: when waits resume under different time scales, nextFrame, stopping,
// pausing while inactive and errors.
#include <gtest/gtest.h>

#include "engine/core/CoreTestKit.h"

namespace engine {
namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::kFrame;
using coretest::Probe;
using coretest::setup;

// The frame count goes out through a reference, and the coroutine keeps just that reference across
// its wait. The caller's variable must therefore stay alive until the routine has resumed or been
// dropped; the same holds for the Probe.
Routine waitThenMark(Probe& p, float seconds, std::uint64_t& resumedAt) {
    co_await waitSeconds(seconds);
    resumedAt = time::frameCount();
    p.journal().add(p.id(), "woke");
}

// The first mark is made before the first wait, so it carries the frame in which the routine was
// started. The loop has no end of its own: the routine goes on until something stops it.
Routine markEveryFrame(std::vector<std::uint64_t>& frames) {
    frames.push_back(time::frameCount());
    for (;;) {
        co_await nextFrame();
        frames.push_back(time::frameCount());
    }
}

class Routines : public CoreTest {};

struct WaitCase {
    float scale;
    bool startInOnStart;  // else in the set-up, before the first frame
    std::uint64_t resumeFrame;
};

TEST_F(Routines, WaitSecondsResumesAtTheFirstFrameWithThatMuchGameTimePassed) {
    // At 1/60 s a frame: 3 s are 180 frames at scale 1 and ceil(3 / (1.4 / 60)) = 129 at 1.4.
    const WaitCase cases[] = {
        {1.0f, false, 180}, {1.4f, false, 129},
        {1.0f, true, 181},  // started in frame 1, whose game time is already counted
        {1.4f, true, 130},  {0.5f, false, 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.scale << (c.startInOnStart ? " from onStart" : " from set-up"));
        time::reset();
        journal = {};
        std::uint64_t resumedAt = 0;
        start({setup("Only", [&](Scene& s) {
            auto& p = s.createObject("p").addComponent<Probe>(journal, "p");
            auto begin = [&resumedAt](Probe& self) {
                self.startRoutine(waitThenMark(self, 3.0f, resumedAt));
            };
            (c.startInOnStart ? p.whenStarted : p.whenCreated) = begin;
        })});
        // Set after start(), when a routine from the set-up is already waiting. The wait must
        // therefore be measured in scaled time as it passes, not turned into a frame number or
        // clock time when it begins.
        time::setTimeScale(c.scale);
        frames(static_cast<int>(c.resumeFrame) - 1);
        EXPECT_EQ(resumedAt, 0u) << "not yet, one frame before";
        frames(1);
        EXPECT_EQ(resumedAt, c.resumeFrame);
        // Resumed in the routine step: after the frame tick of the same frame.
        const auto inFrame = journal.frame(c.resumeFrame);
        ASSERT_GE(inFrame.size(), 2u);
        EXPECT_EQ(inFrame[inFrame.size() - 2], "p.frame");
        EXPECT_EQ(inFrame.back(), "p.woke");
        frames(200);
        EXPECT_EQ(journal.count(std::to_string(c.resumeFrame) + ":p.woke"), 1u);
        EXPECT_EQ(scene().routineCount(), 0u) << "a finished routine is gone";
    }
}

TEST_F(Routines, NextFrameResumesExactlyOneFrameLater) {
    std::vector<std::uint64_t> fromSetUp, fromFrame;
    start({setup("Only", [&](Scene& s) {
        auto& p = s.createObject("p").addComponent<Probe>(journal, "p", false);
        p.whenCreated = [&](Probe& self) { self.startRoutine(markEveryFrame(fromSetUp)); };
        p.whenFrame = [&](Probe& self) {
            // Started in the frame tick of frame 3, ahead of that frame's routine step. The first
            // mark is 3, and the step that follows in the same frame must not resume it, or the
            // list would hold 3 twice.
            if (time::frameCount() == 3) self.startRoutine(markEveryFrame(fromFrame));
        };
    })});
    time::setTimeScale(0.0f);  // game time stands still; frames still pass
    frames(6);
    EXPECT_EQ(fromSetUp, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(fromFrame, (std::vector<std::uint64_t>{3, 4, 5, 6})) << "runs at once to its first wait";
}

TEST_F(Routines, ARoutineStartedInTheRoutineStepWaitsForTheNextFrame) {
    std::vector<std::uint64_t> inner;
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine, so outer
    // has to outlive the routine it makes.
    auto outer = [&](Probe& p) -> Routine {
        co_await nextFrame();  // frame 1, routine step
        // Runs at once to its first wait and marks frame 1. If the running routine step also
        // picked up routines added during it, the list would read 1, 1, 2, 3.
        p.startRoutine(markEveryFrame(inner));
    };
    start({setup("Only", [&](Scene& s) {
        auto& p = s.createObject("p").addComponent<Probe>(journal, "p", false);
        p.whenCreated = [&](Probe& self) { self.startRoutine(outer(self)); };
    })});
    frames(3);
    EXPECT_EQ(inner, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(Routines, ARoutineThatStopsItsComponentsRoutinesNeverResumesAgain) {
    std::vector<std::uint64_t> sibling, other;
    int resumedAfterStop = 0;
    auto stopper = [&](Probe& p) -> Routine {
        co_await waitSeconds(0.1f);
        // The stop covers the routine that calls it. Its body runs on to the next co_await, and
        // the line after that is not reached.
        p.stopAllRoutines();
        co_await nextFrame();
        ++resumedAfterStop;
    };
    start({setup("Only", [&](Scene& s) {
        auto& a = s.createObject("a").addComponent<Probe>(journal, "a", false);
        auto& b = s.createObject("b").addComponent<Probe>(journal, "b", false);
        a.whenCreated = [&](Probe& self) {
            // At 1/60 s a frame, 0.1 s are 6 frames. The stopper was started ahead of the sibling,
            // so its turn in frame 6 comes first and the sibling's last mark stays 5.
            self.startRoutine(stopper(self));
            self.startRoutine(markEveryFrame(sibling));
        };
        b.whenCreated = [&](Probe& self) { self.startRoutine(markEveryFrame(other)); };
    })});
    EXPECT_EQ(scene().routineCount(), 3u);
    frames(20);
    EXPECT_EQ(resumedAfterStop, 0);
    ASSERT_FALSE(sibling.empty());
    EXPECT_EQ(sibling.back(), 5u) << "the component's other routine stopped with it";
    EXPECT_EQ(other.back(), 20u) << "another component's routine goes on";
    EXPECT_EQ(scene().routineCount(), 1u);
}

TEST_F(Routines, StopAllRoutinesFromAFrameTickEndsThemBeforeTheirNextStep) {
    std::vector<std::uint64_t> marks;
    start({setup("Only", [&](Scene& s) {
        auto& p = s.createObject("p").addComponent<Probe>(journal, "p", false);
        p.whenCreated = [&](Probe& self) { self.startRoutine(markEveryFrame(marks)); };
        p.whenFrame = [](Probe& self) {
            // Frame ticks come before the routine step, so the stop in frame 4 takes effect before
            // that frame's mark and the list ends with 3.
            if (time::frameCount() == 4) self.stopAllRoutines();
        };
    })});
    frames(10);
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0, 1, 2, 3}));
    EXPECT_EQ(scene().routineCount(), 0u);
}

TEST_F(Routines, RoutinesArePausedWhileTheirObjectIsInactive) {
    std::vector<std::uint64_t> marks;
    GameObject* holder = nullptr;
    start({setup("Only", [&](Scene& s) {
        holder = &s.createObject("holder");
        auto& p = s.createObject("p", holder).addComponent<Probe>(journal, "p", false);
        p.whenCreated = [&](Probe& self) { self.startRoutine(markEveryFrame(marks)); };
    })});
    frames(2);
    // The routine belongs to the child, which stays active itself; hiding the parent is enough to
    // pause it.
    holder->setActive(false);
    frames(3);
    holder->setActive(true);
    frames(2);
    // Frames 3 to 5 are skipped, not made up for: after the pause the routine goes on with one
    // mark a frame from 6.
    EXPECT_EQ(marks, (std::vector<std::uint64_t>{0, 1, 2, 6, 7}));
}

TEST_F(Routines, ARoutineThatThrowsEndsAndLogsTheError) {
    auto thrower = [](Probe&) -> Routine {
        // With the wait in front, the error leaves the body when the scene resumes it in frame 1,
        // not inside startRoutine().
        co_await nextFrame();
        throw std::runtime_error("lost marble");
    };
    start({setup("Only", [&](Scene& s) {
        auto& p = s.createObject("p").addComponent<Probe>(journal, "p", false);
        p.whenCreated = [&](Probe& self) { self.startRoutine(thrower(self)); };
    })});
    frames(3);
    EXPECT_TRUE(logs.contains("A timed routine ended with an error: lost marble"));
    EXPECT_EQ(logs.errorCount(), 1u);
    EXPECT_EQ(scene().routineCount(), 0u);
}

}  // namespace
}  // namespace engine
