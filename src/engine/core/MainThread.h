#pragma once
// Hands work from other threads (ad callbacks, child processes, asset preparation) to
// the thread that runs a session's frames. The frame loop drains its session's queue once
// per frame, before input.
#include <functional>

namespace engine::mainthread {

// Thread-safe. `fn` runs later, in the order posted, on the thread of the session the
// calling thread runs; from a thread that runs no session (a worker), on the main one's.
void post(std::function<void()> fn);

// Runs everything posted so far to the calling thread's session. Returns how many ran.
int drain();

// Marks the calling thread, and the session it runs, as the main ones (the app and the
// start of each new session do this).
void markCurrentAsMain();
bool isMain();

}  // namespace engine::mainthread
