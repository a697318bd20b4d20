/*
 * Opens the lock file and tries flock on it once, without waiting, in the constructor. The
 * descriptor stays open only in the held state, and closing it in the destructor is what releases
 * the lock.
 */
#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder, std::string& problem) {
    const std::string file = (folder / kDataFolderLockFileName).string();
    // Close-on-exec: a program the game starts (a file chooser) must not keep the folder
    // held after the game is gone.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // flock works on a read-only descriptor too, so an existing lock file that cannot be written
    // can still be locked.
    if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        problem = "Cannot open the lock file " + file + ": " + std::strerror(errno);
        state_ = State::unlockable;
        return;
    }
    int code = 0;
    // A signal can interrupt the call, which says nothing about the lock, so it is repeated.
    do {
        code = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (code != 0 && errno == EINTR);
    if (code == 0) {
        state_ = State::held;
        return;
    }
    // Saved first because close() may change errno.
    const int why = errno;
    ::close(fd_);
    fd_ = -1;
    if (why == EWOULDBLOCK) {
        state_ = State::inUse;
        problem = "Marble Race is already running with this data folder (" + folder.string() + ")";
    } else {
        state_ = State::unlockable;
        problem = "Cannot lock " + file + ": " + std::strerror(why);
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
