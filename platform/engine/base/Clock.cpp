/*
 * Time is read through whichever clock g_clock points at, the system one until another is
 * installed. A scope can also swap the process time zone and put the old one back when it ends.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {
const SystemClock kSystemClock;
const Clock* g_clock = &kSystemClock;
}  // namespace

const Clock& Clock::current() {
    return *g_clock;
}

void Clock::install(const Clock* clock) {
    g_clock = clock ? clock : &kSystemClock;
}

int64_t SystemClock::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonicMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    const char* previous = std::getenv("TZ");
    m_hadZone = previous != nullptr;
    // Copied, because the setenv below may overwrite the storage that getenv points into.
    if (previous) m_previous = previous;
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_hadZone)
        setenv("TZ", m_previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace engine
