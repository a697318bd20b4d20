/*
 * Checks how parseScript turns text into commands, each with a name, arguments and a line number,
 * or into an error that names the offending line. A table of one-line scripts covers splitting and
 * quoting. Two further tests cover skipped lines and rejected ones.
 */
#include "engine/app/Script.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct ParseCase {
    const char* text;
    std::string name;
    std::vector<std::string> args;
};

class ScriptParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScriptParse, SplitsArgumentsAndFreeText) {
    const ParseCase& c = GetParam();
    ScriptParseResult r = parseScript(c.text);
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].name, c.name);
    EXPECT_EQ(r.commands[0].args, c.args);
}

// Spaces between separate arguments collapse, while free text loses its outer spaces and keeps its
// inner ones, so the name typed as "Big  Blue " keeps its double space. Quotes preserve outer
// spaces too, and an empty pair gives one empty argument, not none.
INSTANTIATE_TEST_SUITE_P(
    Commands, ScriptParse,
    ::testing::Values(
        ParseCase{"wait 3", "wait", {"3"}}, ParseCase{"  click   playButton  ", "click", {"playButton"}},
        ParseCase{"press \"Marble 123\"", "press", {"Marble 123"}},
        ParseCase{"click lobbyPanel/playButton", "click", {"lobbyPanel/playButton"}},
        ParseCase{"until lobbyPanel 5", "until", {"lobbyPanel", "5"}},
        ParseCase{"type nameInput  Big  Blue ", "type", {"nameInput", "Big  Blue"}},
        ParseCase{"type nameInput \"  padded \"", "type", {"nameInput", "  padded "}},
        ParseCase{
            "expect-log Loading marbles 1 Ruby #E0115F", "expect-log", {"Loading marbles 1 Ruby #E0115F"}},
        ParseCase{"expect-text winnerText Winner: Ruby", "expect-text", {"winnerText", "Winner: Ruby"}},
        ParseCase{"expect-text error \"\"", "expect-text", {"error", ""}}, ParseCase{"quit", "quit", {}},
        ParseCase{"key c", "key", {"c"}}));

TEST(ScriptParseFile, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    ScriptParseResult r = parseScript("# a comment\n\n   # indented comment\nwait 1\r\n\nframes 2\n");
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].line, 4);
    EXPECT_EQ(r.commands[1].line, 6);
}

TEST(ScriptParseFile, RejectsBadLinesNamingTheLine) {
    struct Bad {
        const char* text;
        const char* fragment;
    };
    // One bad line fails the script even after a good one.
    for (const Bad& b :
         {Bad{"wait 1\nfly away\n", "line 2: unknown command 'fly'"},
          Bad{"click\n", "line 1: 'click' takes 1 argument"}, Bad{"wait 1 2\n", "line 1: 'wait' takes 1"},
          Bad{"\n\npress \"open\n", "line 3: unclosed quote"}}) {
        ScriptParseResult r = parseScript(b.text);
        ASSERT_TRUE(r.error) << b.text;
        EXPECT_NE(r.error->find(b.fragment), std::string::npos) << *r.error;
    }
}

}  // namespace
}  // namespace engine
