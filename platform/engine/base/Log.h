#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Error };

// The engine's log. Its own diagnostics never use the error level: that level carries only the layout
// assertion line, so a test can count error lines.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void write(LogLevel level, const std::string& message);
    static void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // "%s function:%s line:%d" at error level.
    static void assertion(const char* file, const char* function, int line);

    // Replaces the sink (null restores the default, which writes info and error lines to stderr).
    static void setSink(Sink sink);
};

// Test hook: takes every line while it lives, in place of the sink; the default sink comes back after it.
class ScopedLogRecorder {
public:
    ScopedLogRecorder();
    ~ScopedLogRecorder();
    ScopedLogRecorder(const ScopedLogRecorder&) = delete;
    ScopedLogRecorder& operator=(const ScopedLogRecorder&) = delete;

    const std::vector<std::pair<LogLevel, std::string>>& lines() const { return m_lines; }
    std::vector<std::string> errorLines() const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::pair<LogLevel, std::string>> m_lines;
};

}  // namespace engine

#define ENGINE_LOG_ASSERT() ::engine::Log::assertion(__FILE__, __func__, __LINE__)
