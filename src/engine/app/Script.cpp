/*
 * Turns script text into a list of commands, or stops at the first bad line with an error naming
 * it. Each line is trimmed, split into a name and arguments, and checked against the two tables:
 * one gives the allowed argument counts, the other tells where free text begins. Commands get
 * their meaning elsewhere; here only names and counts are checked, not values.
 */
#include "engine/app/Script.h"

#include <map>

namespace engine {
namespace {

// Arguments a command takes before the free text, for the commands that end in text.
const std::map<std::string, std::size_t, std::less<>> kTextCommands = {
    {"type", 1}, {"expect-log", 0}, {"expect-text", 1}};

// Arity of every command: minimum and maximum argument counts.
struct Arity {
    // Both bounds are inclusive.
    std::size_t min, max;
};
// A name missing here is refused by parseScript, so a new command needs an entry as well as its
// branch in ScriptRunner::execute.
const std::map<std::string, Arity, std::less<>> kCommands = {
    {"wait", {1, 1}},       {"frames", {1, 1}},      {"until", {1, 2}},      {"click", {1, 1}},
    {"press", {1, 1}},      {"type", {2, 2}},        {"slide", {2, 2}},      {"pick", {1, 1}},
    {"drop", {1, 1}},       {"ad", {2, 2}},          {"screenshot", {1, 1}}, {"dump", {1, 1}},
    {"expect-log", {1, 1}}, {"expect-text", {2, 2}}, {"quit", {0, 0}},       {"back", {0, 0}},
    {"key", {1, 1}},
};

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Dropping '\r' at the end lets files with CRLF line ends parse like those with LF.
std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Reads one argument from the front of `s`; false on an unclosed quote.
bool takeArgument(std::string_view& s, std::string& out) {
    s = trimLeft(s);
    out.clear();
    if (!s.empty() && s.front() == '"') {
        auto close = s.find('"', 1);
        // There is no escape for a quote: the next one closes the argument. From `"a b" c` this
        // takes `a b` and leaves ` c`.
        if (close == std::string_view::npos) return false;
        out = std::string(s.substr(1, close - 1));
        s.remove_prefix(close + 1);
        return true;
    }
    // A quote inside an unquoted word is an ordinary character.
    std::size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    out = std::string(s.substr(0, end));
    s.remove_prefix(end);
    return true;
}

}  // namespace

ScriptParseResult parseScript(std::string_view text) {
    ScriptParseResult result;
    int lineNumber = 0;
    // The lineNumber test lets an empty script in once; it then leaves through the blank-line
    // branch with no commands and no error.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        std::size_t newline = text.find('\n');
        std::string_view line = trim(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (line.empty() || line.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        ScriptCommand command;
        command.line = lineNumber;
        std::string_view rest = line;
        // The result can be ignored: an unclosed quote leaves the name empty, and the look-up
        // below refuses that.
        takeArgument(rest, command.name);
        auto known = kCommands.find(command.name);
        if (known == kCommands.end()) {
            result.error = "line " + std::to_string(lineNumber) + ": unknown command '" + command.name + "'";
            return result;
        }
        auto textCommand = kTextCommands.find(command.name);
        // SIZE_MAX is a count the arguments never reach, so other commands never switch to free
        // text.
        std::size_t leading = textCommand != kTextCommands.end() ? textCommand->second : SIZE_MAX;
        std::string arg;
        while (!trimLeft(rest).empty()) {
            // For `type Name hello world`, `leading` is 1: after `Name` the rest becomes the
            // single argument `hello world`. An empty text has to be written as "", or the
            // argument is missing and the count check fails.
            if (command.args.size() == leading) {
                std::string_view freeText = trim(rest);
                // One quoted argument is the text without its quotes.
                if (freeText.size() >= 2 && freeText.front() == '"' && freeText.back() == '"' &&
                    freeText.find('"', 1) == freeText.size() - 1)
                    freeText = freeText.substr(1, freeText.size() - 2);
                command.args.emplace_back(freeText);
                rest = {};
                break;
            }
            if (!takeArgument(rest, arg)) {
                result.error = "line " + std::to_string(lineNumber) + ": unclosed quote";
                return result;
            }
            command.args.push_back(arg);
        }
        if (command.args.size() < known->second.min || command.args.size() > known->second.max) {
            result.error =
                "line " + std::to_string(lineNumber) + ": '" + command.name + "' takes " +
                std::to_string(known->second.min) +
                (known->second.max != known->second.min ? " to " + std::to_string(known->second.max) : "") +
                " argument(s)";
            return result;
        }
        result.commands.push_back(std::move(command));
        if (text.empty()) break;
    }
    return result;
}

}  // namespace engine
