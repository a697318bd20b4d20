/*
 * Finds a file chooser, builds its command line and runs it as a child process whose standard
 * output a worker thread collects. start() opens one pipe for the output and one for cancelling,
 * spawns the child and hands both to a ChooserProcess, whose constructor launches run(). run()
 * reads until end of file or a byte on the cancel pipe, reaps the child and then calls the
 * completion unless cancelled. cancel(), which the destructor also uses, wakes the worker through
 * that pipe and joins it.
 */
#include "engine/services/ChooserProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr std::size_t outputLimit = 64 * 1024;

bool executableOnPath(const std::string& name) {
    const char* pathEnv = std::getenv("PATH");
    if (!pathEnv) return false;
    std::stringstream folders(pathEnv);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry in PATH, as in `/bin::/usr/bin`, stands for the current folder.
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

// Gives each extension in both cases: {"png", "jpg"} becomes "*.png *.PNG *.jpg *.JPG".
std::string patterns(const std::vector<std::string>& extensions) {
    // The choosers match patterns with case; photos from cameras often end in upper case.
    std::string out;
    for (const std::string& ext : extensions) {
        std::string upper = ext;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += (out.empty() ? "*." : " *.") + ext + " *." + upper;
    }
    return out;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

std::optional<ChooserKind> findChooser() {
    if (executableOnPath("zenity")) return ChooserKind::zenity;
    if (executableOnPath("kdialog")) return ChooserKind::kdialog;
    return std::nullopt;
}

std::vector<std::string> chooserArguments(ChooserKind kind, const std::string& title,
                                          const std::vector<std::string>& extensions,
                                          const std::filesystem::path& startFolder) {
    if (kind == ChooserKind::zenity) {
        std::vector<std::string> argv{"zenity", "--file-selection", "--title=" + title,
                                      "--file-filter=Images | " + patterns(extensions)};
        // A name ending in a slash makes zenity open that folder with nothing chosen yet.
        if (!startFolder.empty()) argv.push_back("--filename=" + (startFolder / "").string());
        return argv;
    }
    // kdialog takes the start folder by position, ahead of the filter, so the slot has to be
    // filled even when no folder was given.
    std::string start = startFolder.empty() ? std::string(".") : startFolder.string();
    return {"kdialog", "--title", title, "--getopenfilename", start, patterns(extensions) + "|Images"};
}

std::unique_ptr<ChooserProcess> ChooserProcess::start(const std::vector<std::string>& argv, Completion done,
                                                      const std::filesystem::path& workingFolder) {
    if (argv.empty()) return nullptr;
    int out[2];
    int cancel[2];
    // Close-on-exec keeps the child from inheriting the pipe ends; the copy that dup2 makes on
    // descriptor 1 does not carry the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        log::error(std::string("Could not open a pipe for the file chooser: ") + std::strerror(errno));
        return nullptr;
    }
    if (::pipe2(cancel, O_CLOEXEC) != 0) {
        log::error(std::string("Could not open a pipe for the file chooser: ") + std::strerror(errno));
        ::close(out[0]);
        ::close(out[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Only a folder that exists: a failed change of folder would keep the child from starting.
    std::error_code folderError;
    if (!workingFolder.empty() && std::filesystem::is_directory(workingFolder, folderError))
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    // These pointers borrow the strings in `argv`, which outlive the spawn call; the list has to
    // end with a null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so the message below uses rc and not errno.
    int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // Our copy of the write end must be closed too: while it is open, read() would not report end
    // of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        log::error("Could not start the file chooser " + argv[0] + ": " + std::strerror(rc));
        ::close(out[0]);
        ::close(cancel[0]);
        ::close(cancel[1]);
        return nullptr;
    }
    // From here the new object owns the read end and both cancel descriptors.
    return std::unique_ptr<ChooserProcess>(
        new ChooserProcess(pid, out[0], cancel[0], cancel[1], std::move(done)));
}

ChooserProcess::ChooserProcess(pid_t pid, int outFd, int cancelRead, int cancelWrite, Completion done)
    : pid_(pid), outFd_(outFd), cancelRead_(cancelRead), cancelWrite_(cancelWrite), done_(std::move(done)) {
    // Started in the body, once all the fields that run() uses are initialised.
    thread_ = std::thread([this] { run(); });
}

ChooserProcess::~ChooserProcess() {
    // Joining comes first, so the worker is no longer polling these descriptors when they are
    // closed.
    cancel();
    closeFd(cancelRead_);
    closeFd(cancelWrite_);
}

// Call it from a thread other than the worker's, since it joins the worker. If the completion has
// already begun, this waits for it to return.
void ChooserProcess::cancel() {
    if (!thread_.joinable()) return;
    cancelled_ = true;
    char byte = 1;
    // The worker polls this pipe beside the child's output; a full pipe already wakes it.
    [[maybe_unused]] auto written = ::write(cancelWrite_, &byte, 1);
    thread_.join();
}

void ChooserProcess::run() {
    std::string output;
    bool cancelled = false;
    // Read until the child closes its output or we are told to stop.
    while (outFd_ >= 0) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {cancelRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the output, so a cancel wins when both are ready.
        if (fds[1].revents) {
            cancelled = true;
            break;
        }
        char buffer[4096];
        ssize_t n = ::read(outFd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Past the limit the loop still reads but discards, so the child cannot block on a full
        // pipe. With 65000 bytes held and 4096 read, room is 536 and the rest is dropped.
        std::size_t room = outputLimit - std::min(outputLimit, output.size());
        output.append(buffer, std::min<std::size_t>(room, static_cast<std::size_t>(n)));
    }
    closeFd(outFd_);

    // Reap the child. Cancelled: ask it to go, then insist.
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The pid stays reserved until waitpid() reaps the child, so the signal cannot reach an
    // unrelated process.
    if (cancelled) ::kill(pid_, SIGTERM);
    bool killed = false;
    // A child may close its output and live on, so this polls with WNOHANG instead of blocking,
    // which keeps a later cancel effective.
    for (;;) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) break;
        if (r == 0) {
            if (!cancelled) {
                pollfd cancelFd{cancelRead_, POLLIN, 0};
                // The 20 ms timeout also paces the waitpid() attempts. Once cancelled, the unread
                // byte would make this poll return at once, so that path sleeps instead.
                if (::poll(&cancelFd, 1, 20) > 0) {
                    cancelled = true;
                    ::kill(pid_, SIGTERM);
                    // The one-second grace counts from SIGTERM, not from the end of the output.
                    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                }
            } else if (!killed && std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                killed = true;
            } else {
                ::usleep(10000);
            }
        }
    }
    // The atomic flag also catches a cancel that came after the last look at the pipe.
    if (cancelled || cancelled_) return;
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    done_(Result{exitStatus == 0, std::move(output), exitStatus});
}

}  // namespace engine
