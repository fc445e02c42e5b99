/*
 * Formats printf-style messages and passes each one, with its level, to a single process-wide
 * sink. With no sink set, debug lines are dropped and the others go to stderr. A recorder takes
 * over that sink and clears it at the end, so a sink installed before it is not brought back.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

Log::Sink& sink() {
    // Built on first use, so logging from another file's static initialiser still finds a
    // constructed sink.
    static Log::Sink s;
    return s;
}

std::string vformat(const char* format, va_list args) {
    // vsnprintf uses up the list it is given, so the measuring pass runs on a copy and args stays
    // fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0) return std::string();
    // The extra byte is for the terminator, which needed leaves out: "abc" measures 3 and takes 4.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

}  // namespace

void Log::write(LogLevel level, const std::string& message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    if (level != LogLevel::Debug) std::fprintf(stderr, "%s\n", message.c_str());
}

void Log::debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    write(LogLevel::Debug, message);
}

void Log::info(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = vformat(format, args);
    va_end(args);
    write(LogLevel::Info, message);
}

void Log::assertion(const char* file, const char* function, int line) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s function:%s line:%d", file, function, line);
    write(LogLevel::Error, buffer);
}

void Log::setSink(Sink s) {
    sink() = std::move(s);
}

ScopedLogRecorder::ScopedLogRecorder() {
    // The lambda holds this, so the sink must be removed before the recorder's lines are
    // destroyed.
    Log::setSink([this](LogLevel level, const std::string& line) { m_lines.emplace_back(level, line); });
}

ScopedLogRecorder::~ScopedLogRecorder() {
    Log::setSink(nullptr);
}

std::vector<std::string> ScopedLogRecorder::errorLines() const {
    std::vector<std::string> errors;
    for (const auto& line : m_lines) {
        if (line.first == LogLevel::Error) errors.push_back(line.second);
    }
    return errors;
}

}  // namespace engine
