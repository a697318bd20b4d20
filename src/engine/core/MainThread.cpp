/*
 * Keeps no state of its own: SessionState does the queueing and marking, and boundOrNull() tells
 * post() whether the calling thread has a session.
 */
#include "engine/core/MainThread.h"

#include "engine/core/SessionState.h"

namespace engine::mainthread {

void post(std::function<void()> fn) {
    if (SessionState* own = SessionState::boundOrNull())
        own->post(std::move(fn));
    else
        SessionState::postToMain(std::move(fn));
}

int drain() {
    return SessionState::current().drain();
}

void markCurrentAsMain() {
    SessionState::markMain(SessionState::current());
}
bool isMain() {
    return SessionState::isMainThread();
}

}  // namespace engine::mainthread
