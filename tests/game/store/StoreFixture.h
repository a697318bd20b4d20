/*
 * Gives a test its own preferences: SetUp opens an in-memory store and installs it as the
 * process-wide one, which prefs() and the code under test then share, and TearDown resets it.
 */
#pragma once
// A fresh in-memory preferences store installed as the process's store for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/storage/Preferences.h"
#include "game/store/Marble.h"

namespace game::testing {

class StoreTest : public ::testing::Test {
protected:
    // A test may call TearDown and SetUp again midway to continue with an empty store.
    void SetUp() override { engine::Preferences::set(engine::PreferencesStore::open(":memory:")); }
    void TearDown() override { engine::Preferences::reset(); }

    static engine::PreferencesStore& prefs() { return engine::Preferences::get(); }

    static MarbleRef marble(std::string name, std::string color, std::string image = "") {
        auto m = std::make_shared<Marble>();
        m->name = std::move(name);
        m->color = std::move(color);
        m->imageBase64 = std::move(image);
        return m;
    }
};

}  // namespace game::testing
