#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

// A disk that is full for this process while the object lives: a write past the given size of any file fails
// (EFBIG) instead of raising SIGXFSZ. Running as root defeats read-only directories; this does not.
class ScopedFullDisk {
public:
    explicit ScopedFullDisk(rlim_t bytes = 0) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFullDisk() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

private:
    struct rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
};

}  // namespace testsupport
