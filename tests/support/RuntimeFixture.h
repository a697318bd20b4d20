#pragma once
// The fixture of tests that run frames: a fresh process state (time, main-thread queue,
// quiet log), a runtime made from small scene set-ups, and frames of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::time::resetForTests();
        engine::mainthread::markCurrentAsMain();
        engine::mainthread::drain();
        engine::log::setStderrEnabled(false);
    }
    void TearDown() override {
        runtime.reset();
        engine::time::resetForTests();
        engine::log::setStderrEnabled(true);
    }

    // Makes the runtime from `scenes` and builds scene `first`.
    engine::Runtime& start(std::vector<engine::SceneSetup> scenes, int first = 0) {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(std::move(scenes));
        runtime->start(first);
        return *runtime;
    }
    void frames(int n, float clockSeconds = kFrame) {
        for (int i = 0; i < n; ++i) runtime->runFrame(clockSeconds);
    }
    engine::Scene& scene() { return runtime->activeScene(); }

    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace testsupport
