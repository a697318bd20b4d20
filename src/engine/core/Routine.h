#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   engine::Routine GoToNextScene() {
//       co_await engine::waitSeconds(3.0f);
//       ...
//   }
//   startRoutine(GoToNextScene());
//
// A routine runs at once up to its first co_await. `nextFrame()` resumes it in the
// routine step of the next frame; `waitSeconds(s)` in the routine step of the first
// frame at which s game seconds have passed. It ends when its object is destroyed and
// is paused while its object is inactive.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Routine {
public:
    struct promise_type {
        enum class Wait { none, frame, until };
        Wait wait = Wait::none;
        std::uint64_t frame = 0;  // frame count at the moment of suspension
        double until = 0.0;       // game time to resume at
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Gives up ownership of the coroutine frame (the scene's scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline NextFrameAwaiter nextFrame() {
    return {};
}
inline WaitSecondsAwaiter waitSeconds(float seconds) {
    return {seconds};
}

}  // namespace engine
