#pragma once
// The command line: a run of the game, or the `prefs` tool on its store.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Options.h"
#include "engine/core/Runtime.h"

namespace engine {

// An extra subcommand the game adds (e.g. `simulate`): it registers its options on the
// parser through `setup` and runs through `run` when chosen.
struct ExtraCommand {
    std::string name;
    std::string description;
    std::function<void(void* cliApp)> setup;  // takes a CLI::App*
    std::function<int()> run;
};

// Parses argv and runs what it asks; returns the process exit status.
int runCommandLine(int argc, char** argv, std::vector<SceneSetup> buildList,
                   std::vector<ExtraCommand> extras = {});

}  // namespace engine
