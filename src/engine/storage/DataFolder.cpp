/*
 * Works out the data folder from the option, the XDG variable or the home folder, in that order.
 * dataFolderPath() only computes the path; dataFolder() calls it and then creates the folder,
 * logging a failure but still returning the path.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kAppFolderName = "marble-race";

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    // A service environment may lack HOME; the account database still knows it.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    // Last resort when neither source names a home: the data then goes below the folder the
    // program was started from.
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path dataFolderPath(const std::optional<std::string>& override) {
    std::filesystem::path folder;
    if (override.has_value() && !override->empty()) {
        folder = *override;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME");
               xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        folder = std::filesystem::path(xdg) / kAppFolderName;
    } else {
        folder = homeFolder() / ".local" / "share" / kAppFolderName;
    }
    return folder;
}

std::filesystem::path dataFolder(const std::optional<std::string>& override) {
    const std::filesystem::path folder = dataFolderPath(override);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) log::error("Cannot create the data folder " + folder.string() + ": " + ec.message());
    return folder;
}

}  // namespace engine
