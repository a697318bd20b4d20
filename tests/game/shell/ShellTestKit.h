#pragma once
// Fixtures for the app shell tests: a fresh process state (time, log, an in-memory
// preferences store), a runtime made from small scene set-ups, and frames of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"

namespace shelltest {

inline constexpr float kFrame = 1.0f / 60;

// A scene set-up from a name and a build function; `prepare` optional.
inline engine::SceneSetup setup(std::string name, std::function<void(engine::Scene&)> build) {
    return {std::move(name),
            [build = std::move(build)](engine::Scene& s, engine::ScenePreparation*) {
                if (build) build(s);
            },
            nullptr};
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::time::resetForTests();
        engine::mainthread::markCurrentAsMain();
        engine::mainthread::drain();
        engine::log::setStderrEnabled(false);
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    }
    void TearDown() override {
        runtime.reset();
        engine::Preferences::reset();
        engine::time::resetForTests();
        engine::log::setStderrEnabled(true);
    }
    engine::Runtime& start(std::vector<engine::SceneSetup> scenes, int first = 0) {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>(std::move(scenes));
        runtime->start(first);
        return *runtime;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->runFrame(kFrame);
    }
    engine::Scene& scene() { return runtime->activeScene(); }
    engine::PreferencesStore& prefs() { return engine::Preferences::get(); }

    std::unique_ptr<engine::Runtime> runtime;
};

}  // namespace shelltest
