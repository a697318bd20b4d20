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
    // Measuring aid: one line per frame "index,scene,wall ms,cpu ms" of the frame's own
    // work (input to drawing, scene changes included; not the wait for the next frame):
    // clock time, and processor time of the main thread.
    std::optional<std::string> frameTimes;
};

}  // namespace engine
