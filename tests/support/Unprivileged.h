#pragma once
// Tests of files that cannot be written need a process that file permissions stop.
// Run as root (a CI container, a developer's sudo), permissions stop nothing, so such a
// test runs its body in a child process that has given up root for the "nobody" account.
#include <functional>
#include <string>

namespace testsupport {

// The account a test gives its files to so that the unprivileged body owns them: the
// current user, or "nobody" (65534) when run as root.
unsigned int playerUid();

// Gives `path` to playerUid() (a no-op unless run as root).
void giveToPlayer(const std::string& path);

// Runs `body` in a child process without root's powers over files and returns what it
// returned: empty for a pass, else the failures it found. A child that dies gives a
// text that says so.
std::string runUnprivileged(const std::function<std::string()>& body);

}  // namespace testsupport
