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
#include "support/RuntimeFixture.h"

namespace shelltest {

using testsupport::kFrame;
using testsupport::setup;

// The runtime fixture with an in-memory preferences store.
class ShellTest : public testsupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::Preferences::set(engine::PreferencesStore::open(":memory:"));
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        engine::Preferences::reset();
    }
    engine::PreferencesStore& prefs() { return engine::Preferences::get(); }
};

}  // namespace shelltest
