#pragma once
// The state a run of frames changes that outlives a scene: game time and the time scale,
// the app's random stream, the runtime that is current, the queue of work handed to the
// thread that runs the frames, where the log lines of those frames go, and the per-session
// records of the modules above (the layer switches and live worlds of the physics, the
// screen and input flags of the UI, the game's own tables), each kept in a slot.
//
// A session (HeadlessSession, and so the app) owns one and binds it to the thread that
// runs its frames, so that two sessions on two threads run two races at once without
// sharing anything but what is truly process-wide (the log's sinks and history, the
// preferences store, caches guarded by their own locks).
//
// A thread with no session bound uses the process's own state: the main thread of a test
// that steps time by hand, or a program before its session. Any other thread that reaches
// for it is a misuse: one error line (once per thread) and a state of that thread's own,
// so that it cannot race with the main thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/Random.h"

namespace engine {

class Runtime;

namespace log {
enum class Level;
}

class SessionState {
public:
    // How a new state begins: as a new process has it, or from the values (time, random
    // stream and the slots that carry on) of the state the thread runs now.
    enum class Begin { fresh, carryOn };

    explicit SessionState(Begin begin = Begin::fresh);
    // Copies the values a state that carries on takes (time, the random stream, the slots
    // that carry on) into `to`.
    void carryInto(SessionState& to) const;
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    // The state the calling thread runs (see the header comment).
    static SessionState& current();
    // The state bound to the calling thread; null when none is (no misuse check).
    static SessionState* boundOrNull();
    // The process's own state, used by the main thread when no session is bound.
    static SessionState& process();

    // Binds a state to the calling thread while it lives (nests; the one before comes back).
    class Bind {
    public:
        explicit Bind(SessionState& state);
        ~Bind();
        Bind(const Bind&) = delete;
        Bind& operator=(const Bind&) = delete;

    private:
        SessionState& state_;
    };
    // Binds this state to the calling thread until unbind() (a session from its making to
    // its end). Bindings nest; an unbind() out of order takes out this state's latest
    // binding, and the thread runs the one bound last of those left.
    void bind();
    void unbind();

    // The state work posted from a thread with no session goes to (a picker's answer): the
    // session of the thread marked main (engine::mainthread::markCurrentAsMain).
    static void markMain(SessionState& state);
    static bool isMainThread();
    static void postToMain(std::function<void()> fn);
    // The main session (null: the process's own state), and the way back for a main
    // session that ends: `previous` becomes the main one again if it is still alive.
    static SessionState* mainOrNull();
    static void restoreMain(const SessionState& ending, SessionState* previous);

    // ---- game time (engine::time reads and advances these) ----
    struct Clock {
        float scale = 1.0f;
        float frameDelta = 0.0f;
        float clockDelta = 0.0f;
        double gameNow = 0.0;
        std::uint64_t frames = 0;
        bool inPhysics = false;
        double physicsNow = 0.0;
    };
    Clock clock;

    // ---- the app's random stream (engine::random) ----
    std::uint64_t appSeed = 0x5eed;
    Random appRandom{0x5eed};

    // ---- the runtime made last on this session and still alive (Runtime::current) ----
    Runtime* runtime = nullptr;

    // ---- work handed to the thread that runs this session's frames (engine::mainthread) ----
    void post(std::function<void()> fn);
    int drain();
    // The thread this state was last bound to (its frames run there).
    std::thread::id thread() const;

    // ---- the log: null writes to the process's log; otherwise every line written on a
    // thread running this session goes here instead ----
    std::function<void(log::Level, std::string_view)> logSink;

    // ---- slots: one object of type T per session, made on first use. T may declare
    // `static constexpr bool carriesOn = true` to be copied into a state that carries on
    // from this one (values such as switches; never a list of live objects). ----
    template <class T>
    T& local() {
        const std::size_t id = slotId<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        if (!slots_[id]) slots_[id] = std::make_unique<Slot<T>>();
        return static_cast<Slot<T>*>(slots_[id].get())->value;
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
        virtual std::unique_ptr<SlotBase> carry() const = 0;
    };
    template <class T, class = void>
    struct CarriesOn : std::false_type {};
    template <class T>
    struct CarriesOn<T, std::void_t<decltype(T::carriesOn)>> : std::bool_constant<T::carriesOn> {};
    template <class T>
    struct Slot final : SlotBase {
        T value{};
        std::unique_ptr<SlotBase> carry() const override {
            if constexpr (CarriesOn<T>::value) {
                auto copy = std::make_unique<Slot<T>>();
                copy->value = value;
                return copy;
            } else {
                return nullptr;
            }
        }
    };
    static std::size_t nextSlotId();
    template <class T>
    static std::size_t slotId() {
        static const std::size_t id = nextSlotId();
        return id;
    }

    std::vector<std::unique_ptr<SlotBase>> slots_;
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    // Whether queue_ may hold work: set under the lock by post, read by drain before it
    // takes the lock, so that the many frames with nothing posted pay no lock. Work posted
    // while drain looks is run by the next drain, as if it had come just after this one.
    std::atomic<bool> queued_{false};
    std::thread::id thread_;
};

}  // namespace engine
