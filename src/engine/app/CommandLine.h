#pragma once
// The command line: a run of the game, or the `prefs` tool on its store.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "engine/core/Runtime.h"

namespace CLI {
class App;
}

namespace engine {

// An extra subcommand the game adds (e.g. `simulate`): it registers its options on its
// own subcommand's parser through `setup` (CLI11, <CLI/CLI.hpp>) and runs through `run`
// when chosen; `run`'s result is the exit status.
struct ExtraCommand {
    std::string name;
    std::string description;
    std::function<void(CLI::App& command)> setup;
    std::function<int()> run;
};

// Parses argv and runs what it asks; returns the process exit status.
int runCommandLine(int argc, char** argv, std::vector<SceneSetup> buildList,
                   std::vector<ExtraCommand> extras = {});

// The check of a seed option's text: a whole number from 0 to 2^64 - 1 written in
// digits. The parser alone would take "-1" or "18446744073709551616" as the largest seed.
std::string CheckSeedText(const std::string& text);

}  // namespace engine
