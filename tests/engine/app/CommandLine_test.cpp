// An extra subcommand added by the game: its options parse on its own parser and its
// result is the exit status.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace engine {
namespace {

// Takes the arguments by value because argv needs writable pointers into strings that stay alive
// for the whole call. The closing null follows the C convention for main and is not part of the
// count.
int run(std::vector<std::string> args, std::vector<ExtraCommand> extras) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return runCommandLine(static_cast<int>(args.size()), argv.data(), {}, std::move(extras));
}

TEST(ExtraCommand, ParsesItsOwnOptionsAndReturnsItsStatus) {
    int races = 0;
    std::string name;
    // The callbacks capture the locals by reference, so parsing fills the very variables the
    // second one reads. Status 7 comes out only if both options arrived before it ran, and the
    // space in "a b" must survive because it sits inside one argument.
    ExtraCommand extra{"simulate", "Runs races",
                       [&](CLI::App& command) {
                           command.add_option("--races", races);
                           command.add_option("--name", name);
                       },
                       [&] { return races == 3 && name == "a b" ? 7 : 1; }};
    EXPECT_EQ(run({"marble-race", "simulate", "--races", "3", "--name", "a b"}, {extra}), 7);
}

TEST(ExtraCommand, AnUnknownOptionIsAParseError) {
    bool ran = false;
    ExtraCommand extra{"simulate", "Runs races", [](CLI::App&) {},
                       [&] {
                           ran = true;
                           return 0;
                       }};
    // Whatever the parser prints is captured and dropped to keep it out of the test output.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_NE(run({"marble-race", "simulate", "--nonsense"}, {extra}), 0);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
