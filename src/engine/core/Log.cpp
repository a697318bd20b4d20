#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/core/SessionState.h"
#include "engine/core/Utf8Text.h"

namespace engine::log {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> stderrSink;
    std::deque<Line> history;
    // Once narrowed: the texts asked about that no line has contained yet, and those
    // that some line has.
    bool narrowed = false;
    std::vector<std::string> awaited;
    std::vector<std::string> found;
    std::vector<LogCapture*> captures;
    bool stderrEnabled = true;

    State() {
        stderrSink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        logger = std::make_shared<spdlog::logger>("marble-race", stderrSink);
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
    }
};

State& state() {
    static State s;
    return s;
}

// Appends to a file opened close-on-exec, so that the processes the game starts (the
// file chooser) do not inherit the log.
class CloseOnExecFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CloseOnExecFileSink(std::FILE* file) : file_(file) {}
    ~CloseOnExecFileSink() override { std::fclose(file_); }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        std::fwrite(formatted.data(), 1, formatted.size(), file_);
    }
    void flush_() override { std::fflush(file_); }

private:
    std::FILE* file_;
};

// Moves the awaited texts that LINE contains to the found ones (the state's lock held).
void markFound(State& s, std::string_view line) {
    for (std::size_t i = 0; i < s.awaited.size();) {
        if (line.find(s.awaited[i]) == std::string_view::npos) {
            ++i;
            continue;
        }
        s.found.push_back(std::move(s.awaited[i]));
        if (i + 1 != s.awaited.size()) s.awaited[i] = std::move(s.awaited.back());
        s.awaited.pop_back();
    }
}

}  // namespace

std::string escapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Bytes that are not UTF-8 become U+FFFD first: a stray C1 byte (0x9B is CSI) acts on
    // a terminal that reads single bytes, and a log file stays readable text.
    std::string valid;
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        valid = validUtf8(text);
        text = valid;
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F: the C1 controls, which terminals also act on.
            const auto low = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[low >> 4];
            out += kHex[low & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void deliver(Level level, std::string_view text) {
    // A session with a log of its own (a race on a worker thread) keeps its lines out of
    // the process's log, its history and its captures.
    if (const SessionState* session = SessionState::boundOrNull(); session && session->logSink) {
        session->logSink(level, text);
        return;
    }
    State& s = state();
    std::vector<LogCapture*> captures;
    {
        std::lock_guard lock(s.mutex);
        if (s.narrowed) {
            markFound(s, text);
        } else {
            s.history.push_back({level, std::string(text)});
            if (s.history.size() > historyLimit) s.history.pop_front();
        }
        captures = s.captures;
        for (LogCapture* capture : captures) {
            std::lock_guard captureLock(capture->mutex_);
            capture->lines_.push_back({level, std::string(text)});
        }
    }
    // spdlog's sinks lock on their own; `{}` keeps braces in the text from being
    // read as format fields. What reaches a terminal or a file is one line whatever the
    // values in it hold (a marble's name, a file name), and no escape sequence.
    const std::string line = escapeControls(text);
    if (level == Level::error)
        s.logger->error("{}", line);
    else
        s.logger->info("{}", line);
}

void info(std::string_view text) {
    deliver(Level::info, text);
}
void error(std::string_view text) {
    deliver(Level::error, text);
}

void fatal(std::string_view text) {
    deliver(Level::error, text);
    state().logger->flush();
    std::abort();
}

bool addFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "ae");  // 'e': O_CLOEXEC
    if (file == nullptr) {
        error("Cannot open log file " + path + ": " + std::strerror(errno));
        return false;
    }
    auto sink = std::make_shared<CloseOnExecFileSink>(file);
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    state().logger->sinks().push_back(sink);
    return true;
}

void setStderrEnabled(bool enabled) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
    s.stderrSink->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

std::vector<Line> history() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return {s.history.begin(), s.history.end()};
}

bool historyContains(std::string_view text) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.narrowed) return std::find(s.found.begin(), s.found.end(), text) != s.found.end();
    return std::any_of(s.history.begin(), s.history.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

void narrowHistoryTo(const std::vector<std::string>& texts) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (const std::string& text : texts) {
        if (std::find(s.found.begin(), s.found.end(), text) != s.found.end() ||
            std::find(s.awaited.begin(), s.awaited.end(), text) != s.awaited.end())
            continue;
        s.awaited.push_back(text);
    }
    for (const Line& l : s.history) markFound(s, l.text);
    std::deque<Line>().swap(s.history);  // gives the memory back, not only the lines
    s.narrowed = true;
}

void keepFullHistory() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.narrowed = false;
    s.awaited.clear();
    s.found.clear();
}

std::string formatFloat(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

LogCapture::LogCapture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

std::vector<Line> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Line& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

std::size_t LogCapture::count(std::string_view exact) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == exact; }));
}

std::size_t LogCapture::errorCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.level == Level::error; }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine::log
