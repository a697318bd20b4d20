#pragma once
// The automation script: one command a line; '#' starts a comment line; arguments are
// separated by blanks, and double quotes keep blanks inside one argument. For `type`,
// `expect-log` and `expect-text` the text is the rest of the line (or one quoted
// argument).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::optional<std::string> error;  // "line N: why"
};

ScriptParseResult parseScript(std::string_view text);

}  // namespace engine
