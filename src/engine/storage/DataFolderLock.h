#pragma once
// One game per data folder: an advisory lock (flock) on a file beside the store, held for
// as long as the object lives. The kernel drops it when the process ends in any way, a
// kill included, so no stale lock is ever left behind. Tools that only read, or write
// one key in one transaction, take no lock and work beside a running game.
#include <filesystem>
#include <string>

namespace engine {

// The lock file inside the data folder.
inline constexpr const char* kDataFolderLockFileName = "marble-race.lock";

class DataFolderLock {
public:
    enum class State {
        held,       // this process holds the folder
        inUse,      // another process holds it
        unlockable  // no lock file can be opened (a read-only folder): nothing is held,
                    // and nothing stops another game, which cannot write there either
    };

    // Takes the lock of `folder` without waiting. `problem` says why when the state is
    // not held.
    DataFolderLock(const std::filesystem::path& folder, std::string& problem);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::unlockable;
};

}  // namespace engine
