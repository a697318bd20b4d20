#pragma once
// Where the game keeps its files on the desktop.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The preferences database inside the data folder.
inline constexpr const char* kPreferencesFileName = "preferences.sqlite3";

// The data folder: `override` when given and not empty (the --data-dir option), else
// $XDG_DATA_HOME/marble-race when that variable holds an absolute path (the XDG base
// directory rules ignore a relative one), else ~/.local/share/marble-race.
// The folder is created (with its parents) when missing. A folder that cannot be made is
// one error line; the path is still returned, and opening the store in it then falls
// back as PreferencesStore::open describes.
std::filesystem::path dataFolder(const std::optional<std::string>& override);

// The same folder, chosen by the same rules, without creating anything (for commands
// that only read).
std::filesystem::path dataFolderPath(const std::optional<std::string>& override);

}  // namespace engine
