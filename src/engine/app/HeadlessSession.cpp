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
    time::reset();
    log::keepFullHistory();
    physics::resetLayerCollisions();
    galleryPicker().reset();
    screen::reset();
    mainthread::markCurrentAsMain();
    mainthread::drain();
    return true;
}

HeadlessSession::HeadlessSession(Options options, std::vector<SceneSetup> buildList)
    : options_(std::move(options)) {
    if (options_.resetProcessState) resetProcessState();
    if (options_.seed) random::seed(*options_.seed);
    runtime_ = std::make_unique<Runtime>(std::move(buildList));
    runtime_->setRunSeed(options_.seed);
    runtime_->setMinimumPreparationSeconds(static_cast<float>(options_.loadDelay));
}

HeadlessSession::~HeadlessSession() {
    runtime_.reset();
    if (ownsStore_) Preferences::reset();
}

std::unique_ptr<PreferencesStore> HeadlessSession::openStore(const std::optional<std::string>& dataDir,
                                                             StoreUse use, std::string& problem) {
    std::filesystem::path folder;
    try {
        folder = use == StoreUse::play ? dataFolder(dataDir) : dataFolderPath(dataDir);
    } catch (const std::exception& e) {
        problem = std::string("Cannot use the data folder: ") + e.what();
        return nullptr;
    }
    if (use == StoreUse::write) {
        std::error_code ec;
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
    switch (options_.store) {
        case Store::none:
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
    runtime_->start(buildIndex, std::move(argument));
    return runtime_->hasActiveScene();
}

void HeadlessSession::runFrame(float clockSeconds) {
    clock_ += clockSeconds;
    if (options_.ads) {
        ads::updateAdOverlay(static_cast<float>(clock_));
        if (options_.waitForAdCallbacks)
            if (ads::HouseAdSdk* house = ads::houseAds()) house->waitForCallbacks();
    }
    runtime_->runFrame(clockSeconds);
}

void HeadlessSession::runFrames(int count) {
    for (int i = 0; i < count; ++i) runFrame();
}

void HeadlessSession::flush() {
    if (Preferences::isSet()) Preferences::get().flush();
}

}  // namespace engine
