/*
 * Checks the one store that Preferences holds statically: get() before set() ends the process with
 * advice, and after set() callers share that store until reset().
 */
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PreferencesDeathTest, GetBeforeSetStopsWithAMessageThatSaysWhatToDo) {
    Preferences::reset();
    EXPECT_DEATH(Preferences::get(), "Open one first with engine::Preferences::set");
}

TEST(Preferences, HoldsTheInstalledStoreUntilReset) {
    auto store = PreferencesStore::open(":memory:");
    // Taken here because the move below leaves store null.
    PreferencesStore* raw = store.get();
    Preferences::set(std::move(store));
    EXPECT_TRUE(Preferences::isSet());
    EXPECT_EQ(&Preferences::get(), raw);
    Preferences::get().setString("k", "v");
    EXPECT_EQ(raw->getString("k"), "v");
    Preferences::reset();
    EXPECT_FALSE(Preferences::isSet());
}

}  // namespace
}  // namespace engine
