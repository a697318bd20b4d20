#include "engine/physics/QueryCounterCheck.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// This program links the physics' own queries, as every program does: the check finds them in
// use and writes nothing. (tests/engine/physics/probe shows the other side.)
TEST(QueryCounterCheck, FindsTheProgramsOwnQueriesInUse) {
    engine::log::LogCapture capture;
    EXPECT_TRUE(engine::physics::queryCountersSilenced());
    EXPECT_EQ(capture.errorCount(), 0u);
}

}  // namespace
