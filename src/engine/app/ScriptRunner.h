#pragma once
// Runs an automation script against the live game, between frames.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/InputQueue.h"
#include "engine/app/SceneDump.h"
#include "engine/app/Script.h"

namespace engine {

class ScriptRunner {
public:
    struct Hooks {
        std::function<void(const InputEvent&)> queueInput;
        std::function<bool(const std::string& path, std::string& why)> screenshot;
        std::function<double()> clockSeconds;  // clock time of the run so far
        // What the dump adds to the scene: the ad on screen and the texts' sizes.
        std::function<DumpView()> dumpView;
    };

    ScriptRunner(std::vector<ScriptCommand> commands, Hooks hooks);

    enum class Step { runFrame, finished, failed };
    // Carries out commands until one needs frames to pass. Call once before each frame.
    Step beforeFrame();
    const std::string& failure() const { return failure_; }
    // The texts the script's expect-log commands ask about.
    std::vector<std::string> logTexts() const;

private:
    bool execute(const ScriptCommand& c);  // false: failed (failure_ set)
    bool fail(const ScriptCommand& c, const std::string& why);

    std::vector<ScriptCommand> commands_;
    Hooks hooks_;
    std::size_t next_ = 0;
    long framesLeft_ = 0;
    std::string untilName_;
    double untilDeadline_ = 0.0;
    int untilLine_ = 0;
    bool quit_ = false;
    std::string failure_;
};

}  // namespace engine
