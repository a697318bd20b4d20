#include "engine/storage/Preferences.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

std::unique_ptr<PreferencesStore>& slot() {
    static std::unique_ptr<PreferencesStore> store;
    return store;
}

}  // namespace

void Preferences::set(std::unique_ptr<PreferencesStore> store) {
    slot() = std::move(store);
}

PreferencesStore& Preferences::get() {
    // Checked in every build type: a missing store would otherwise be a null dereference
    // far from the cause.
    if (!slot()) {
        std::fputs(
            "engine::Preferences::get(): no preferences store is open. Open one first with "
            "engine::Preferences::set(engine::PreferencesStore::open(path)).\n",
            stderr);
        std::abort();
    }
    return *slot();
}

bool Preferences::isSet() {
    return slot() != nullptr;
}

void Preferences::reset() {
    slot().reset();
}

}  // namespace engine
