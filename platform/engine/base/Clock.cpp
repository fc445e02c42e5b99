#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

namespace {
const SystemClock kSystemClock;
const Clock* g_clock = &kSystemClock;
}  // namespace

const Clock& Clock::current() { return *g_clock; }

void Clock::install(const Clock* clock) { g_clock = clock ? clock : &kSystemClock; }

int64_t SystemClock::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
