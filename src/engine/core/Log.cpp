#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <deque>

namespace engine::log {
namespace {

struct State {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> stderrSink;
    std::deque<Line> history;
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

}  // namespace

void deliver(Level level, std::string_view text) {
    State& s = state();
    std::vector<LogCapture*> captures;
    {
        std::lock_guard lock(s.mutex);
        s.history.push_back({level, std::string(text)});
        if (s.history.size() > historyLimit) s.history.pop_front();
        captures = s.captures;
        for (LogCapture* capture : captures) {
            std::lock_guard captureLock(capture->mutex_);
            capture->lines_.push_back({level, std::string(text)});
        }
    }
    // spdlog's sinks lock on their own; `{}` keeps braces in the text from being
    // read as format fields.
    if (level == Level::error)
        s.logger->error("{}", text);
    else
        s.logger->info("{}", text);
}

void info(std::string_view text) {
    deliver(Level::info, text);
}
void error(std::string_view text) {
    deliver(Level::error, text);
}

bool addFile(const std::string& path) {
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        state().logger->sinks().push_back(sink);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        error(std::string("Cannot open log file ") + path + ": " + e.what());
        return false;
    }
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
    return std::any_of(s.history.begin(), s.history.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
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
