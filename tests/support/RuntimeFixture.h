#pragma once
// The fixture of tests that run frames: a fresh process state (time, main-thread queue,
// quiet log), a runtime made from small scene set-ups, and frames of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/HeadlessSession.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace testsupport {

inline constexpr float kFrame = 1.0f / 60;

// A scene set-up from a name and a build function (no preparation).
inline engine::SceneSetup setup(std::string name, std::function<void(engine::Scene&)> build) {
    return {std::move(name),
            [build = std::move(build)](engine::Scene& s, engine::ScenePreparation*) {
                if (build) build(s);
            },
            nullptr};
}

// Each test is a headless session of its own (no store, no ads; the test opens what it
// needs), started from the process state a new process has.
class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::resetProcessState();
        engine::log::setStderrEnabled(false);
    }
    void TearDown() override {
        endSession();
        engine::resetProcessState();
        engine::log::setStderrEnabled(true);
    }

    // A new session (ending the last one) with the runtime made from `scenes`; builds
    // scene `first`.
    engine::Runtime& start(std::vector<engine::SceneSetup> scenes, int first = 0) {
        endSession();
        engine::HeadlessSession::Options options;
        options.store = engine::HeadlessSession::Store::none;
        options.ads = false;
        options.resetProcessState = false;  // done in SetUp; a test may have set the time scale since
        session = std::make_unique<engine::HeadlessSession>(options, std::move(scenes));
        runtime = &session->runtime();
        runtime->setDrawsFrames(drawsFrames);
        session->start(first);
        return *runtime;
    }
    // Whether the runtimes of start() draw their frames, as the app's do (off: as simulate's).
    bool drawsFrames = false;
    // Ends the session: its scenes go (their onDestroy runs).
    void endSession() {
        runtime = nullptr;
        session.reset();
    }
    void frames(int n, float clockSeconds = kFrame) {
        for (int i = 0; i < n; ++i) session->runFrame(clockSeconds);
    }
    engine::Scene& scene() { return runtime->activeScene(); }

    std::unique_ptr<engine::HeadlessSession> session;
    engine::Runtime* runtime = nullptr;  // the session's
};

}  // namespace testsupport
