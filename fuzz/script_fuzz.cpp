// Fuzzes the automation script reader: no crash, and what it accepts is well formed:
// known commands with their argument counts, on increasing line numbers inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "engine/app/Script.h"

namespace {

// Both bounds are inclusive: until has {1, 2}, so one or two arguments pass and none or three
// abort.
struct Arity {
    std::size_t min, max;
};

const std::map<std::string, Arity, std::less<>> kArity = {
    {"wait", {1, 1}},        {"frames", {1, 1}},     {"until", {1, 2}}, {"click", {1, 1}},
    {"press", {1, 1}},       {"type", {2, 2}},       {"slide", {2, 2}}, {"pick", {1, 1}},
    {"ad", {2, 2}},          {"screenshot", {1, 1}}, {"dump", {1, 1}},  {"expect-log", {1, 1}},
    {"expect-text", {2, 2}}, {"quit", {0, 0}},       {"back", {0, 0}},  {"drop", {1, 1}},
    {"key", {1, 1}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ScriptParseResult result = engine::parseScript(text);
    if (result.error) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (result.error->rfind("line ", 0) != 0) std::abort();  // it names the line
        return 0;
    }
    // Lines are one more than the newlines, so an empty text has one line and "back\nquit" has
    // two. A newline at the end adds an empty last line, which only loosens the bound.
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    // Starting at 0 makes the first command's line at least 1. The comparison with it comes before
    // the cast below, so a negative line number aborts instead of wrapping to a huge one.
    int previous = 0;
    for (const engine::ScriptCommand& command : result.commands) {
        const auto arity = kArity.find(command.name);
        if (arity == kArity.end()) std::abort();
        if (command.args.size() < arity->second.min || command.args.size() > arity->second.max) std::abort();
        if (command.line <= previous || static_cast<std::size_t>(command.line) > lines) std::abort();
        previous = command.line;
        for (const std::string& arg : command.args)
            if (arg.find('\n') != std::string::npos) std::abort();
    }
    return 0;
}
