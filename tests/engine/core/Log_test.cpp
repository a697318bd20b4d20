// The log: captures, levels, text kept verbatim, lines from many threads, float text.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

class Log : public ::testing::Test {
protected:
    void SetUp() override { log::setStderrEnabled(false); }
    void TearDown() override { log::setStderrEnabled(true); }
};

TEST_F(Log, CapturesRecordLevelsAndNest) {
    log::LogCapture outer;
    log::info("Race started");
    {
        log::LogCapture inner;
        log::error("Cannot read course {0}");
        EXPECT_EQ(inner.texts(), (std::vector<std::string>{"Cannot read course {0}"}));
        EXPECT_EQ(inner.errorCount(), 1u);
    }
    log::info("Race started");
    const auto lines = outer.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, log::Level::info);
    EXPECT_EQ(lines[1].level, log::Level::error);
    EXPECT_EQ(lines[1].text, "Cannot read course {0}") << "braces are text, not format fields";
    EXPECT_EQ(outer.count("Race started"), 2u);
    EXPECT_EQ(outer.count("Race"), 0u) << "count matches whole lines";
    EXPECT_TRUE(outer.contains("course {0"));
    EXPECT_TRUE(log::historyContains("Cannot read course {0}"));
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

TEST_F(Log, LinesFromManyThreadsAreAllKeptWhole) {
    log::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                log::info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.lines().size(), 1000u);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(capture.count("thread " + std::to_string(t) + " line 249"), 1u);
}

struct FloatText {
    float value;
    const char* text;
};

TEST_F(Log, FloatsAreWrittenInTheirShortestExactForm) {
    const FloatText cases[] = {{0.1f, "0.1"},   {1.4f, "1.4"},     {3.0f, "3"},
                               {-2.5f, "-2.5"}, {0.333f, "0.333"}, {1.0f / 60, "0.016666668"}};
    for (const auto& c : cases) EXPECT_EQ(log::formatFloat(c.value), c.text);
}

}  // namespace
}  // namespace engine
