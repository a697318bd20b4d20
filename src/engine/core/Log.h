#pragma once
// The process-wide log. One line per call; lines may come from any thread. A session may
// take the lines of its own thread elsewhere (SessionState::logSink).
//
// Quoted game texts are part of the behaviour, so tests read back what was written
// through a capture (LogCapture) instead of parsing stderr.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { info, error };

struct Line {
    Level level;
    std::string text;
};

void info(std::string_view text);
void error(std::string_view text);
// A misuse that leaves nothing to hand back (an accessor with no object behind it): the
// error line, then the program stops. Everything else that is refused returns instead.
[[noreturn]] void fatal(std::string_view text);

// Also write every line to FILE (appending; the file is not inherited by child
// processes). Returns false (and logs why) when the file cannot be opened.
bool addFile(const std::string& path);

// Silences stderr output (tests that provoke many error lines keep their output readable).
void setStderrEnabled(bool enabled);

// Every line written so far in this process, oldest first. The automation script's
// expect-log reads this. Bounded: the oldest lines are dropped past `historyLimit`.
std::vector<Line> history();
bool historyContains(std::string_view text);
inline constexpr std::size_t historyLimit = 200000;

// Narrows the history to TEXTS, the only texts anything will still ask about (the
// expect-log texts of the run's script, all known before it starts): the lines kept so
// far are searched for them and dropped, and from then on a line only marks the texts it
// contains, so a run of any length holds no growing history. historyContains then answers
// for those texts only (false for any other) and history() is empty; a later call adds
// its texts. keepFullHistory() goes back to keeping every line.
void narrowHistoryTo(const std::vector<std::string>& texts);
void keepFullHistory();

// `text` with its control characters written out (\n, \r, \t, \xHH for the other C0
// controls and DEL, \u00HH for the C1 controls) and its bytes that are not UTF-8 as
// U+FFFD (validUtf8), as stderr and the log file get every line. Captures and the
// history keep the text as it was given.
std::string escapeControls(std::string_view text);

// Text form of a float for log lines: shortest form that reads back as the same value.
std::string formatFloat(float value);

// Records the lines written while it lives (for tests). Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    bool contains(std::string_view text) const;       // some line contains text
    std::size_t count(std::string_view exact) const;  // lines equal to exact
    std::size_t errorCount() const;
    void clear();

private:
    friend void deliver(Level, std::string_view);
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace engine::log
