#pragma once
// The game process: opens the store, the window (or none when headless), audio and
// services, runs the frame loop and the automation script, and shuts everything down
// with a final flush of the preferences store.
#include <vector>

#include "engine/app/Options.h"
#include "engine/core/Runtime.h"

namespace engine {

// Exit statuses: 0 done; 1 start-up failure; 3 a script command failed.
inline constexpr int kExitScriptFailed = 3;

int runApp(const AppOptions& options, std::vector<SceneSetup> buildList);

}  // namespace engine
