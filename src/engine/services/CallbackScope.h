#pragma once
// Ties callbacks that the SDKs deliver on their own threads to the life of the object
// that asked for them. A component wraps every callback it hands to an SDK; when the
// component goes (a scene change while a load is pending, say) it closes its scope, and
// from then on the wrapped callbacks do nothing. close() waits for wrapped calls that are
// running on other threads, so once it returns no call can still be inside the owner.
//
// A wrapped call that closes its own scope (directly or by destroying the owner) is not
// waited for: it is on the calling thread and ends after close() returns.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine::ads {

class CallbackScope {
public:
    CallbackScope() : state_(std::make_shared<State>()) {}
    ~CallbackScope() { close(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

    // A callable that runs `fn` with the same arguments while the scope is open and
    // returns without calling it once the scope is closed. For callbacks that return nothing.
    template <class Fn>
    auto wrap(Fn fn) const {
        return [state = state_, fn = std::move(fn)](auto&&... args) {
            if (!state->enter()) return;
            struct Leave {
                State& s;
                ~Leave() { s.leave(); }
            } leave{*state};
            fn(std::forward<decltype(args)>(args)...);
        };
    }

    // Refuses every later call and waits for the running ones on other threads.
    void close();
    bool isOpen() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable left;
        bool closed = false;
        std::vector<std::thread::id> running;  // one entry per call in progress
        bool enter();
        void leave();
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine::ads
