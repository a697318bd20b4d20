#include "engine/physics/StepTimerCheck.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// This program links the physics' own step timer, as every program does: the check finds
// it in use and writes nothing. (tests/engine/physics/probe shows the other side.)
TEST(StepTimerCheck, FindsTheProgramsOwnTimerInUse) {
    engine::log::LogCapture capture;
    EXPECT_TRUE(engine::physics::stepTimerSilenced());
    EXPECT_EQ(capture.errorCount(), 0u);
}

}  // namespace
