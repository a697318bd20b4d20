#pragma once
// The desktop's file chooser (zenity or kdialog) run as a child process: started with
// posix_spawnp and an argument vector (no shell ever reads the title or the filter), its
// standard output read through a pipe by a worker thread, so the frame loop never waits.
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

enum class ChooserKind { zenity, kdialog };

// The first of zenity, kdialog that is an executable file in a folder of $PATH.
std::optional<ChooserKind> findChooser();

// The argument vector (program name first) that asks `kind` for one existing file with
// the given title, offering files with `extensions` (lower case, no dot) and opening in
// `startFolder` (when not empty).
std::vector<std::string> chooserArguments(ChooserKind kind, const std::string& title,
                                          const std::vector<std::string>& extensions,
                                          const std::filesystem::path& startFolder);

class ChooserProcess {
public:
    // What the child left: whether it exited with status 0, its exit status (-1 when it
    // did not exit by itself, e.g. a signal ended it), and its standard output (at most
    // 64 KiB).
    struct Result {
        bool exitedZero = false;
        std::string output;
        int exitStatus = -1;
    };
    using Completion = std::function<void(Result)>;

    // Starts argv[0] (looked up on $PATH) with its standard input and error on /dev/null,
    // in `workingFolder` when one is given (else in ours). `done` runs once on the worker
    // thread when the child has ended, unless cancel() came first. Returns null (and logs
    // why) when the child could not be started.
    static std::unique_ptr<ChooserProcess> start(const std::vector<std::string>& argv, Completion done,
                                                 const std::filesystem::path& workingFolder = {});

    // Ends the child (SIGTERM, then SIGKILL if it lingers), reaps it and joins the worker.
    // `done` is not called when cancel() wins. Idempotent.
    ~ChooserProcess();
    void cancel();

    ChooserProcess(const ChooserProcess&) = delete;
    ChooserProcess& operator=(const ChooserProcess&) = delete;

    pid_t pid() const { return pid_; }

private:
    ChooserProcess(pid_t pid, int outFd, int cancelRead, int cancelWrite, Completion done);
    void run();

    pid_t pid_;
    int outFd_;
    int cancelRead_, cancelWrite_;
    Completion done_;
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

}  // namespace engine
