#pragma once
// The game's one preferences store, process-wide: opened at start-up, used by every
// scene, flushed and closed at quit.
#include <memory>

#include "engine/storage/PreferencesStore.h"

namespace engine {

class Preferences {
public:
    Preferences() = delete;

    // Installs `store` as the process's store; the previous one (if any) is flushed and
    // closed.
    static void set(std::unique_ptr<PreferencesStore> store);

    // The installed store. Calling it before set() is a programming error: it stops the
    // process with a message that says to open a store first.
    static PreferencesStore& get();

    // True once set() has installed a store (and reset() has not removed it).
    static bool isSet();

    // Flushes and closes the installed store; get() is an error again afterwards.
    static void reset();
};

}  // namespace engine
