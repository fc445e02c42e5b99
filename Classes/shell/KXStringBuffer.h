#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>

// A short text formatted printf-style into a fixed array, so image names, message keys and numbers are built
// without touching the heap. A result longer than N - 1 characters is cut; the array is always terminated.
template <std::size_t N>
class KXStringBuffer {
    static_assert(N > 0, "a buffer needs room for the terminator");

public:
    KXStringBuffer() { m_text[0] = '\0'; }

    __attribute__((format(printf, 2, 3))) explicit KXStringBuffer(const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        fill(format, arguments);
        va_end(arguments);
    }

    __attribute__((format(printf, 2, 3))) const char* format(const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        fill(format, arguments);
        va_end(arguments);
        return m_text;
    }

    // Also hands the result to a text object; only the 32-character buffer offers it.
    template <std::size_t M = N, typename = std::enable_if_t<M == 32>>
    __attribute__((format(printf, 3, 4))) const char* format(std::string& text, const char* format, ...) {
        va_list arguments;
        va_start(arguments, format);
        fill(format, arguments);
        va_end(arguments);
        text = m_text;
        return m_text;
    }

    const char* c_str() const { return m_text; }
    operator const char*() const { return m_text; }
    bool empty() const { return m_text[0] == '\0'; }
    static constexpr std::size_t capacity() { return N; }

private:
    void fill(const char* format, va_list arguments) {
        if (format == nullptr) {
            m_text[0] = '\0';
            return;
        }
        if (std::vsnprintf(m_text, N, format, arguments) < 0) {
            m_text[0] = '\0';
        }
    }

    char m_text[N];
};
