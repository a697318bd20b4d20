/*
 * Sets up, steps and tears down one run of the game on a virtual clock. The constructor binds a
 * session state and builds the runtime on it; open() then supplies the preferences store, start()
 * builds a scene, and runFrame() moves the clock, feeds the ads and steps the runtime. The
 * destructor takes these down in an order that matters, since the runtime's scenes still use the
 * state. Outcomes that a caller must act on come back as false or null.
 */
#include "engine/app/HeadlessSession.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerCollision.h"
#include "engine/services/GalleryPicker.h"
#include "engine/services/HouseAdSdk.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Screen.h"

namespace engine {

bool resetProcessState() {
    if (Runtime::currentOrNull()) {
        log::error(
            "resetProcessState: a runtime is still alive; end it (and its session) before starting a new "
            "one");
        return false;
    }
    // The process's own.
    log::keepFullHistory();
    galleryPicker().reset();
    mainthread::markCurrentAsMain();
    mainthread::drain();
    // The calling thread's (the process's own state when it runs no session).
    time::reset();
    physics::resetLayerCollisions();
    screen::reset();
    return true;
}

HeadlessSession::HeadlessSession(Options options, std::vector<SceneSetup> buildList)
    : options_(std::move(options)) {
    // Only a session that is neither apart nor resetting carries on. The default options (apart
    // false, resetProcessState true) begin fresh, and apart true begins fresh whatever the other
    // flag says.
    const bool carryOn = !options_.apart && !options_.resetProcessState;
    // Checked and reset before this session's state is bound: a runtime still alive on the
    // thread's state refuses it.
    if (!options_.apart && options_.resetProcessState) resetProcessState();
    state_ =
        std::make_unique<SessionState>(carryOn ? SessionState::Begin::carryOn : SessionState::Begin::fresh);
    state_->logSink = options_.logSink;
    // Without a sink of its own, a session apart discards its lines, which keeps them out of the
    // process's log.
    if (options_.apart && !state_->logSink) state_->logSink = [](log::Level, std::string_view) {};
    // Noted before this session can take its place, so that the destructor can give the role back.
    previousMain_ = SessionState::mainOrNull();
    state_->bind();
    // The reset above ran before this state existed, so the marking is repeated now that it is
    // bound.
    if (!options_.apart && mainthread::isMain()) mainthread::markCurrentAsMain();
    if (options_.seed) random::seed(*options_.seed);
    // The state must be bound by now, because the current runtime is part of what it holds.
    runtime_ = std::make_unique<Runtime>(std::move(buildList));
    runtime_->setRunSeed(options_.seed);
    runtime_->setMinimumPreparationSeconds(static_cast<float>(options_.loadDelay));
}

HeadlessSession::~HeadlessSession() {
    runtime_.reset();
    // A store the caller installed (Store::none) is left alone. lock_ is a member and is released
    // after this body, so the folder stays locked until the store is closed.
    if (ownsStore_) Preferences::reset();
    SessionState::restoreMain(*state_, previousMain_);
    // Has to come before carryInto: while this state is bound, current() would name it and not the
    // thread's own.
    state_->unbind();
    // A session that carried on from the thread's state hands its values back, as one run
    // of frames would have left them.
    if (!options_.apart && !options_.resetProcessState) state_->carryInto(SessionState::current());
    state_.reset();
}

std::unique_ptr<PreferencesStore> HeadlessSession::openStore(const std::optional<std::string>& dataDir,
                                                             StoreUse use, std::string& problem) {
    std::filesystem::path folder;
    try {
        // Only play may create the folder here. dataFolderPath just works out the path, so read
        // leaves the disk as it was and write creates the folder below.
        folder = use == StoreUse::play ? dataFolder(dataDir) : dataFolderPath(dataDir);
    } catch (const std::exception& e) {
        problem = std::string("Cannot use the data folder: ") + e.what();
        return nullptr;
    }
    if (use == StoreUse::write) {
        std::error_code ec;
        // create_directories also returns false when the folder already exists, so only false
        // together with an error code is a failure.
        if (!std::filesystem::create_directories(folder, ec) && ec) {
            problem = "Cannot create the data folder " + folder.string() + ": " + ec.message();
            return nullptr;
        }
    }
    const std::string file = (folder / kPreferencesFileName).string();
    switch (use) {
        case StoreUse::play:
            return PreferencesStore::open(file);
        case StoreUse::read:
            return PreferencesStore::openForReading(file, problem);
        case StoreUse::write:
            return PreferencesStore::openForWriting(file, problem);
    }
    return nullptr;
}

bool HeadlessSession::open() {
    std::unique_ptr<PreferencesStore> store;
    // Options defaults to Store::dataFolder, so a session apart has to choose Store::none
    // explicitly.
    if (options_.apart && options_.store != Store::none) {
        // The store is the process's: a session apart would replace the game's own.
        log::error("HeadlessSession::open: a session apart opens no store; give it Store::none");
        return false;
    }
    switch (options_.store) {
        case Store::none:
            // Returns before ownsStore_ is set, so the destructor will not close the caller's
            // store.
            return true;
        case Store::memory:
            store = PreferencesStore::open(":memory:");
            break;
        case Store::dataFolder: {
            std::string problem;
            // Two games on one folder would each write the collection whole, and the
            // last one would silently win.
            try {
                lock_ = std::make_unique<DataFolderLock>(dataFolder(options_.dataDir), problem);
            } catch (const std::exception& e) {
                problem = std::string("Cannot use the data folder: ") + e.what();
                log::error(problem);
                return false;
            }
            if (lock_->state() == DataFolderLock::State::inUse) {
                folderInUse_ = true;
                log::error(problem);
                return false;
            }
            // A folder that cannot be locked is still used, with just an info line; only one held
            // by another game stops the session. The text is cleared afterwards so it cannot pass
            // for a store error.
            if (lock_->state() == DataFolderLock::State::unlockable) log::info(problem);
            problem.clear();
            store = openStore(options_.dataDir, StoreUse::play, problem);
            if (!store) {
                log::error(problem);
                return false;
            }
            break;
        }
    }
    Preferences::set(std::move(store));
    ownsStore_ = true;
    return true;
}

bool HeadlessSession::start(int buildIndex, std::any argument) {
    SessionState::Bind bind(*state_);
    runtime_->start(buildIndex, std::move(argument));
    return runtime_->hasActiveScene();
}

void HeadlessSession::runFrame(float clockSeconds) {
    SessionState::Bind bind(*state_);
    // Advanced before the ads and the frame, so both see the time at the frame's end: the first
    // default frame runs at 1/60 s, not 0. The sum is kept in double to limit drift over many
    // small steps.
    clock_ += clockSeconds;
    if (options_.ads && !options_.apart) {
        ads::updateAdOverlay(static_cast<float>(clock_));
        if (options_.waitForAdCallbacks)
            if (ads::HouseAdSdk* house = ads::houseAds()) house->waitForCallbacks();
    }
    runtime_->runFrame(clockSeconds);
}

void HeadlessSession::runFrames(int count) {
    // Each step is a default frame, so a count of 120 adds about 2 s of clock time; zero or a
    // negative count runs nothing.
    for (int i = 0; i < count; ++i) runFrame();
}

void HeadlessSession::flush() {
    // Works on the process-wide store, so with Store::none it flushes the one the caller
    // installed, and does nothing when there is none.
    if (Preferences::isSet()) Preferences::get().flush();
}

}  // namespace engine
