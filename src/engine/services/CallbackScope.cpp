/*
 * Records the thread of each wrapped call in progress under one mutex, so that close() can turn
 * new calls away and wait for those already running.
 */
#include "engine/services/CallbackScope.h"

#include <algorithm>

namespace engine::ads {

bool CallbackScope::State::enter() {
    std::lock_guard lock(mutex);
    if (closed) return false;
    running.push_back(std::this_thread::get_id());
    return true;
}

void CallbackScope::State::leave() {
    {
        std::lock_guard lock(mutex);
        running.erase(std::find(running.begin(), running.end(), std::this_thread::get_id()));
    }
    left.notify_all();
}

void CallbackScope::close() {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    s.closed = true;
    const auto self = std::this_thread::get_id();
    // Entries of the closing thread are left out: with running = {self, B} the wait ends once B
    // leaves, while waiting for self would never end.
    s.left.wait(lock, [&] {
        return std::all_of(s.running.begin(), s.running.end(),
                           [&](std::thread::id id) { return id == self; });
    });
}

bool CallbackScope::isOpen() const {
    std::lock_guard lock(state_->mutex);
    return !state_->closed;
}

}  // namespace engine::ads
