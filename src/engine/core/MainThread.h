#pragma once
// Hands work from other threads (ad callbacks, child processes, asset preparation) to
// the main thread. The frame loop drains the queue once per frame, before input.
#include <functional>

namespace engine::mainthread {

// Thread-safe. `fn` runs later on the main thread, in the order posted.
void post(std::function<void()> fn);

// Main thread only: runs everything posted so far. Returns how many ran.
int drain();

// Marks the calling thread as the main thread (the app does this at start).
void markCurrentAsMain();
bool isMain();

}  // namespace engine::mainthread
