// The log: captures, levels, text kept verbatim, lines from many threads, float text.
#include "engine/core/Log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/TempDir.h"

namespace engine {
namespace {

// Writes lines to the process-wide log and checks what can be read back: through nested captures,
// the full or narrowed history and a log file on disk, and through the helpers that format floats
// and escape control characters. That log is shared by the tests, so stderr output is switched off
// before each one and on again after it, and the narrowing test puts the full history back at its
// end. Captures hold the text as it was passed, while the file holds the escaped form.
class Log : public ::testing::Test {
protected:
    void SetUp() override { log::setStderrEnabled(false); }
    void TearDown() override { log::setStderrEnabled(true); }
};

TEST_F(Log, CapturesRecordLevelsAndNest) {
    log::LogCapture outer;
    log::info("Race started");
    {
        // The inner capture does not take lines away from the outer one: the error reaches both,
        // so inner ends with one line and outer with three.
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
    // Unlike count(), contains() accepts a part of a line.
    EXPECT_TRUE(outer.contains("course {0"));
    EXPECT_TRUE(log::historyContains("Cannot read course {0}"));
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

TEST_F(Log, NarrowedHistoryKeepsNoLinesButAnswersForItsTexts) {
    log::info("Narrowing check: first line");
    // The lines kept so far are searched for these texts before they are dropped, which is how
    // "first line" can still be answered.
    log::narrowHistoryTo({"first line", "Narrowing check: later", "never written"});
    EXPECT_TRUE(log::history().empty()) << "the lines kept so far are dropped";
    EXPECT_TRUE(log::historyContains("first line")) << "a line written before narrowing counts";
    EXPECT_FALSE(log::historyContains("Narrowing check: later"));
    std::thread([] { log::error("Narrowing check: later, from another thread"); }).join();
    // These lines do include "filler 7", so the later false answer for it comes from the narrowing
    // and not from a line that was never written.
    for (int i = 0; i < 1000; ++i) log::info("Narrowing check: filler " + std::to_string(i));
    EXPECT_TRUE(log::history().empty()) << "no line is kept once narrowed";
    EXPECT_TRUE(log::historyContains("Narrowing check: later"));
    EXPECT_FALSE(log::historyContains("never written"));
    EXPECT_FALSE(log::historyContains("filler 7")) << "only the texts asked for are answered";
    // The line behind "first line" is long gone, so only the remembered result can make this true.
    log::narrowHistoryTo({"first line", "added later"});
    EXPECT_TRUE(log::historyContains("first line")) << "a later call keeps what was found";
    log::info("Narrowing check: added later");
    EXPECT_TRUE(log::historyContains("added later"));
    // The history belongs to the whole process; without this call, tests that run later in it
    // would find it narrowed.
    log::keepFullHistory();
    log::info("Narrowing check: whole again");
    EXPECT_TRUE(log::historyContains("whole again"));
    EXPECT_FALSE(log::history().empty());
}

// Four threads write 250 lines each, so 1000 must arrive. count() compares whole lines, so a last
// line mixed with another thread's text would not be counted.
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

// The text has just enough digits to read back as the same float: 0.1f gives "0.1", while 1/60
// needs "0.016666668". A whole number gets no decimal point.
TEST_F(Log, FloatsAreWrittenInTheirShortestExactForm) {
    const FloatText cases[] = {{0.1f, "0.1"},   {1.4f, "1.4"},     {3.0f, "3"},
                               {-2.5f, "-2.5"}, {0.333f, "0.333"}, {1.0f / 60, "0.016666668"}};
    for (const auto& c : cases) EXPECT_EQ(log::formatFloat(c.value), c.text);
}

TEST_F(Log, ControlCharactersInValuesAreWrittenOutAndTheLogFileIsNotInherited) {
    struct Case {
        std::string text;
        std::string written;
    };
    // Some literals are split because a hex escape runs on through following hex digits and would
    // swallow the "2" or "de". The zero byte is appended as a string of its own, since a plain
    // literal would end there. U+009B is a control character and is spelled out, U+00A0 just past
    // that range is kept, and stray bytes become U+FFFD.
    const Case cases[] = {
        {"Setting sprite for marble: Evil\n[error] forged",
         "Setting sprite for marble: Evil\\n[error] forged"},
        {"name\x1b[31mred\x07", "name\\x1B[31mred\\x07"},
        {"tab\there\r", "tab\\there\\r"},
        {"del\x7f nul" + std::string(1, '\0'), "del\\x7F nul\\x00"},
        {"c1 \xc2\x9b"
         "2J and \xc2\xa0 kept",
         "c1 \\u009B2J and \xc2\xa0 kept"},
        {"plain \xf0\x9f\x94\xb4 and back\\slash", "plain \xf0\x9f\x94\xb4 and back\\slash"},
        // Bytes that are not UTF-8 (a name another program stored): a raw 0x9B is the C1
        // CSI to a terminal that reads single bytes.
        {"raw \x9b"
         "2J and Ja\xff"
         "de\xc3",
         "raw \xEF\xBF\xBD"
         "2J and Ja\xEF\xBF\xBD"
         "de\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(log::escapeControls(c.text), c.written);

    testsupport::TempDir temp;
    const std::string path = temp.file("game.log");
    ASSERT_TRUE(log::addFile(path));
    // The file's descriptor is marked close-on-exec.
    bool found = false;
    // On Linux each entry here is a link named after an open descriptor and pointing to its file,
    // so the log's descriptor can be found without the log handing it out.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With the error code a link that cannot be read gives an empty path, which matches
        // nothing, instead of throwing.
        if (std::filesystem::read_symlink(fd.path(), ec) != path) continue;
        found = true;
        const int flags = fcntl(std::stoi(fd.path().filename().string()), F_GETFD);
        EXPECT_TRUE(flags & FD_CLOEXEC) << "the log file would be inherited by child processes";
    }
    EXPECT_TRUE(found);

    log::LogCapture capture;
    for (const Case& c : cases) log::info(c.text);
    // Captures keep the text as given; the file gets one line per call.
    EXPECT_EQ(capture.texts().front(), cases[0].text);
    std::ifstream in(path, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    std::size_t lines = 0;
    // Counts line breaks. A raw newline from the first case would make the total larger than the
    // number of calls.
    for (std::size_t at = 0; (at = file.find('\n', at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, std::size(cases));
    for (const Case& c : cases)
        EXPECT_NE(file.find("[info] " + c.written + "\n"), std::string::npos) << c.written;
}

}  // namespace
}  // namespace engine
