/*
 * Keeps one shared log, created on first use. After destroyLog earlier pointers are invalid,
 * unwritten lines are gone, and the next sharedLog starts empty.
 */
#include "core/KXCachedLog.h"

#include <iostream>
#include <memory>

namespace {
std::unique_ptr<KXCachedLog> s_log;
}

KXCachedLog* KXCachedLog::sharedLog() {
    if (!s_log) s_log = std::make_unique<KXCachedLog>();
    return s_log.get();
}

void KXCachedLog::destroyLog() {
    s_log.reset();
}

void KXCachedLog::push(const std::string& line) {
    m_lines.push_back(line);
    // The 1025th line pushes out the oldest.
    if (m_lines.size() > kMaxLines) m_lines.pop_front();
}

void KXCachedLog::flush() {
    for (const std::string& line : m_lines) std::cout << line << '\n';
    std::cout.flush();
    m_lines.clear();
}

void KXCachedLog::clear() {
    m_lines.clear();
}
