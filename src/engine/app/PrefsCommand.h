#pragma once
// `marble-race prefs`: reads and writes the preferences store of a data folder.
#include <optional>
#include <string>

namespace engine {

struct PrefsRequest {
    std::optional<std::string> dataDir;
    std::string action;  // list | get | set-string | set-float
    std::string key;
    std::string value;
};

// Prints to stdout; messages on stderr. 0 on success, 1 when a key is absent or a
// value is not a number, 2 when the store cannot be opened.
int runPrefsCommand(const PrefsRequest& request);

}  // namespace engine
