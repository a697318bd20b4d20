/*
 * Runs a test body in a forked child that gives up root first, and brings its result text back
 * through a pipe. The parent reads to the end of the pipe, then collects the exit status and adds
 * a note if the child did not exit with 0.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {
namespace {

constexpr unsigned int kNobody = 65534;

}  // namespace

unsigned int playerUid() {
    return geteuid() == 0 ? kNobody : geteuid();
}

void giveToPlayer(const std::string& path) {
    if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0) std::perror(path.c_str());
}

std::string runUnprivileged(const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return "cannot make a pipe";
    // Empties the stdio buffers before the fork, or the child would inherit pending output and
    // could print it a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return "cannot fork";
    if (child == 0) {
        close(channel[0]);
        std::string result;
        // The user id goes last, because without root the process may no longer change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            result = "cannot give up root";
        else
            result = body();
        const char* data = result.data();
        std::size_t left = result.size();
        // A write may take only part of the text, so the loop continues from where it stopped.
        while (left > 0) {
            const ssize_t n = write(channel[1], data, left);
            if (n <= 0) break;
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        // Leaves without running the exit handlers and static destructors copied from the test
        // process.
        _exit(0);
    }
    // While the parent holds a write end, read() would never report the end of the pipe.
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    // Reading comes before waitpid: a child with more text than the pipe holds would block in
    // write and never exit.
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += "the child process died";
    return result;
}

}  // namespace testsupport
