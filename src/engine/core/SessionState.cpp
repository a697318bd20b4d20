#include "engine/core/SessionState.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The states bound to this thread, oldest first, and the last of them (read on every
// look-up of time, so kept apart from the list). A state bound again while it is the last
// counts one more on its entry instead of taking another: every frame binds the session it
// runs in twice (the session's frame, the runtime's), and it is nearly always bound already,
// so the frame's bindings cost a count instead of a search of the list at their end. The
// list stands for the plain one with each entry written out `1 + again` times.
struct Binding {
    SessionState* state;
    std::size_t again = 0;
};
thread_local std::vector<Binding>* boundStack = nullptr;
thread_local SessionState* bound = nullptr;
// A state of this thread's own, for a thread that reached for state without a session.
thread_local std::unique_ptr<SessionState> strayState;

struct Registry {
    std::mutex mutex;
    std::vector<SessionState*> live;
    SessionState* main = nullptr;  // null: the process's own state
    // Read without the lock: every look-up of time on a thread with no session asks it.
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
};

Registry& registry() {
    // Lives as long as the process: a state may end while the process exits.
    static auto* r = new Registry;
    return *r;
}

std::vector<Binding>& stack() {
    if (!boundStack) {
        static thread_local std::vector<Binding> own;
        boundStack = &own;
    }
    return *boundStack;
}

void push(SessionState& state) {
    // `bound` is the last entry's state, so the list is there when it is this one.
    if (bound == &state) {
        ++boundStack->back().again;
        return;
    }
    stack().push_back({&state});
    bound = &state;
}

// Takes out the latest binding of `state`.
void pop(SessionState& state) {
    std::vector<Binding>& s = stack();
    auto it = std::find_if(s.rbegin(), s.rend(), [&](const Binding& b) { return b.state == &state; });
    if (it == s.rend()) return;
    if (it->again > 0) {
        --it->again;
        return;
    }
    s.erase(std::next(it).base());
    bound = s.empty() ? nullptr : s.back().state;
}

}  // namespace

SessionState::SessionState(Begin begin) {
    if (begin == Begin::carryOn) current().carryInto(*this);
    thread_ = std::this_thread::get_id();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.live.push_back(this);
}

SessionState::~SessionState() {
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.live.erase(std::remove(r.live.begin(), r.live.end(), this), r.live.end());
        if (r.main == this) r.main = nullptr;
    }
    // A binding left behind would point at a state that is gone.
    if (boundStack) {
        std::vector<Binding>& s = *boundStack;
        std::erase_if(s, [&](const Binding& b) { return b.state == this; });
        bound = s.empty() ? nullptr : s.back().state;
    }
}

void SessionState::carryInto(SessionState& to) const {
    if (&to == this) return;
    to.clock = clock;
    to.appSeed = appSeed;
    to.appRandom = appRandom;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i])
            if (std::unique_ptr<SlotBase> copy = slots_[i]->carry()) {
                if (to.slots_.size() <= i) to.slots_.resize(i + 1);
                to.slots_[i] = std::move(copy);
            }
}

SessionState& SessionState::process() {
    // Lives as long as the process, so that what ends while the process exits finds it.
    static auto* state = new SessionState(Begin::fresh);
    return *state;
}

SessionState* SessionState::boundOrNull() {
    return bound;
}

SessionState& SessionState::current() {
    if (bound) return *bound;
    if (isMainThread()) return process();
    if (!strayState) {
        log::error(
            "engine: game time, physics or scenes were used on a thread that runs no session; run that "
            "work inside a HeadlessSession on the thread (this thread gets a state of its own)");
        strayState = std::make_unique<SessionState>(Begin::fresh);
    }
    return *strayState;
}

void SessionState::markMain(SessionState& state) {
    process();  // made before the lock is taken: its making takes it
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.main = &state == &process() ? nullptr : &state;
    r.mainThread = std::this_thread::get_id();
    state.thread_ = std::this_thread::get_id();
}

SessionState* SessionState::mainOrNull() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.main;
}

void SessionState::restoreMain(const SessionState& ending, SessionState* previous) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.main != &ending) return;
    const bool alive = previous && std::find(r.live.begin(), r.live.end(), previous) != r.live.end();
    r.main = alive ? previous : nullptr;
}

bool SessionState::isMainThread() {
    return registry().mainThread.load() == std::this_thread::get_id();
}

SessionState::Bind::Bind(SessionState& state) : state_(state) {
    push(state_);
}

SessionState::Bind::~Bind() {
    pop(state_);
}

void SessionState::bind() {
    thread_ = std::this_thread::get_id();
    push(*this);
}

void SessionState::unbind() {
    pop(*this);
}

void SessionState::post(std::function<void()> fn) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(fn));
    queued_.store(true, std::memory_order_release);
}

int SessionState::drain() {
    if (!queued_.load(std::memory_order_acquire)) return 0;
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(queueMutex_);
        ready.swap(queue_);
        queued_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : ready) fn();
    return static_cast<int>(ready.size());
}

std::thread::id SessionState::thread() const {
    return thread_;
}

std::size_t SessionState::nextSlotId() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

void SessionState::postToMain(std::function<void()> fn) {
    SessionState& own = process();  // made before the lock is taken: its making takes it
    Registry& r = registry();
    // Held while the work is queued, so that the main session cannot end in between.
    std::lock_guard lock(r.mutex);
    (r.main ? *r.main : own).post(std::move(fn));
}

}  // namespace engine
