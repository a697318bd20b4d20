#pragma once
// The game without a window, a sound device or SDL: the preferences store of a data
// folder, the runtime with its build list, and the virtual clock (every frame exactly
// 1/60 s of clock time, run as fast as the processor allows).
//
// The app runs its frames through one (adding the window, the sound and the input around
// it); `simulate` runs races through one, so a simulated race runs exactly the frames a
// played one does; the `prefs` command opens the store the same way; the tests' runtime
// fixture is one.
//
// A session owns the state its frames change (SessionState: game time and the time scale,
// the layer switches, the live worlds, the current runtime, the queue of its thread, the
// game's per-session tables) and runs its frames with it bound to the calling thread, so
// that sessions on other threads (races run apart, see Options::apart) share none of it.
// A session begins from a fresh state and resets the little that is process-wide
// (resetProcessState below): a new session in a process that ran another one behaves as
// in a new process.
#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SessionState.h"

namespace engine {

class DataFolderLock;
class PreferencesStore;

// Puts the process-wide state back as a new process has it (the log history keeping every
// line, the gallery picker with its default settings and no scripted or waiting answer,
// the calling thread as the main thread with its queue drained), and the state the
// calling thread runs as a new session has it (game time and the frame count at 0, the
// time scale 1, every pair of physics layers colliding, the screen's defaults). There
// must be no runtime alive on that state (Runtime::current): with one, an error line and
// nothing is reset. Returns whether it reset.
bool resetProcessState();

class HeadlessSession {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    enum class Store {
        none,       // no store is opened (the caller has one, or needs none)
        memory,     // a fresh store in memory
        dataFolder  // the file in the data folder (dataDir), as the game opens it
    };
    enum class StoreUse { play, read, write };

    struct Options {
        Store store = Store::dataFolder;
        std::optional<std::string> dataDir;  // --data-dir; see engine::dataFolder
        // Seeds the app's random numbers and the runtime's run seeds (--seed); none keeps
        // their defaults.
        std::optional<std::uint64_t> seed;
        // Testing aid: asynchronous loads take at least this much clock time.
        double loadDelay = 0.0;
        // Feed the ad SDK the clock at each frame ...
        bool ads = true;
        // ... and let the callbacks due at that clock land before the frame (headless
        // frames outrun the SDK's worker by far; a window's frames are paced and do not wait).
        bool waitForAdCallbacks = true;
        // Begin with resetProcessState() and become the main session. Off for a caller
        // that has just reset and set up some state of its own (a test's time scale): the
        // session then begins from the time, switches and screen the thread runs now, and
        // hands them back to it when it ends.
        bool resetProcessState = true;
        // A session apart from the game's (a race on a worker thread, beside a running
        // game): it begins from a fresh state, resets nothing process-wide, never becomes
        // the main session, opens no store, shows no ads, and writes its log lines to
        // `logSink` (none: nowhere) instead of the process's log. resetProcessState and ads
        // are then ignored.
        bool apart = false;
        std::function<void(log::Level, std::string_view)> logSink;
    };

    // Resets the process state (unless told not to), seeds the random numbers and makes
    // the runtime; the store is opened by open().
    HeadlessSession(Options options, std::vector<SceneSetup> buildList);
    // Ends the runtime, then closes the store this session opened (without a flush: call
    // flush() at quit, before the scenes go).
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Opens the store the options ask for and makes it the process-wide one. A data
    // folder's store is opened only after its lock (DataFolderLock) is taken, and the
    // session holds the lock until it ends. False, with one error line, when the data
    // folder cannot be used at all or another game holds it (folderInUse()).
    bool open();
    // True when open() failed because another process holds the data folder.
    bool folderInUse() const { return folderInUse_; }
    // Builds scene `buildIndex`, handing `argument` to its preparation (false, with an
    // error line, when it is not in the list).
    bool start(int buildIndex, std::any argument = {});
    // One frame of `clockSeconds` clock time (the virtual clock's 1/60 s unless told).
    void runFrame(float clockSeconds = kFrameSeconds);
    void runFrames(int count);
    // Writes the store's pending values (the flush at quit).
    void flush();

    Runtime& runtime() { return *runtime_; }
    SessionState& state() { return *state_; }
    // Clock seconds run so far.
    double clock() const { return clock_; }

    // The store of a data folder as `use` wants it: `play` creates the folder and repairs
    // or replaces a damaged file as the game does (PreferencesStore::open), `read` creates
    // nothing and refuses a file it cannot read, `write` creates the folder and refuses a
    // store it cannot write. Null with `problem` set when it cannot be had.
    static std::unique_ptr<PreferencesStore> openStore(const std::optional<std::string>& dataDir,
                                                       StoreUse use, std::string& problem);

private:
    Options options_;
    std::unique_ptr<SessionState> state_;  // outlives the runtime, whose scenes use it
    SessionState* previousMain_ = nullptr;
    std::unique_ptr<Runtime> runtime_;
    double clock_ = 0.0;
    bool ownsStore_ = false;
    bool folderInUse_ = false;
    std::unique_ptr<DataFolderLock> lock_;
};

}  // namespace engine
