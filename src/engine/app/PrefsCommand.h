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
    // set-string: read the value from this file ("-" for standard input) instead, for
    // values longer than one command-line argument may be.
    std::optional<std::string> valueFile;
};

// Prints to stdout; messages on stderr, one line each. 0 on success; 1 when a key is
// absent or a value is not a number; 2 when the store cannot be opened or read, when a
// set cannot be stored (the line names the file), or when the value file cannot be read.
// `list` and `get` only read: they create no folder and no file and move nothing aside.
// Text that is not valid UTF-8 is listed with U+FFFD in place of its bad bytes.
int runPrefsCommand(const PrefsRequest& request);

}  // namespace engine
