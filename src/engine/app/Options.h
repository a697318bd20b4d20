#pragma once
// What the command line asks of a run of the game.
#include <optional>
#include <string>

namespace engine {

struct AppOptions {
    std::optional<std::string> dataDir;
    bool headless = false;
    std::optional<unsigned long long> seed;
    std::optional<std::string> script;
    std::optional<std::string> logFile;
    std::optional<std::string> scene;  // a name, or a build index in decimal digits
    int windowWidth = 540;
    int windowHeight = 960;
    std::optional<double> quitAfter;  // clock seconds
    // Testing aid: an asynchronous scene load takes at least this many clock seconds.
    double loadDelay = 0.0;
};

}  // namespace engine
