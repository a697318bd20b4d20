/*
 * Makes a new, uniquely named directory under the system's temporary directory and removes it with
 * its contents on destruction.
 */
#include "support/TempDir.h"

#include <random>

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("marble-race-test-" + std::to_string(rd()));
        // False means the name already exists, so another number is drawn.
        if (std::filesystem::create_directory(path_)) break;
    }
}

// The error code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
