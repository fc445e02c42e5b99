#pragma once

#include <cstddef>
#include <deque>
#include <string>

// A bounded in-memory log: the newest 1024 lines, written out on demand.
class KXCachedLog {
public:
    static constexpr std::size_t kMaxLines = 1024;

    static KXCachedLog* sharedLog();
    static void destroyLog();

    void push(const std::string& line);
    // Writes every line to standard output, oldest first, and empties the log.
    void flush();
    void clear();
    const std::deque<std::string>& lines() const { return m_lines; }

private:
    std::deque<std::string> m_lines;
};
