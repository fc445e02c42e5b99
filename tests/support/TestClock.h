#pragma once

#include "engine/base/Clock.h"

namespace testsupport {

// Every test starts under a fresh manual clock (the test programs' main installs one per test), so that no
// result depends on the machine's time. A test that needs the wall clock (real waits on a loopback server)
// asks for it with this, for the lifetime of the scope.
class ScopedSystemClock {
public:
    ScopedSystemClock() : m_previous(&engine::Clock::current()) { engine::Clock::install(&m_clock); }
    ~ScopedSystemClock() { engine::Clock::install(m_previous); }
    ScopedSystemClock(const ScopedSystemClock&) = delete;
    ScopedSystemClock& operator=(const ScopedSystemClock&) = delete;

private:
    engine::SystemClock m_clock;
    const engine::Clock* m_previous;
};

}  // namespace testsupport
