#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The one source of time for the engine and the game: frame deltas, timers, actions, the game's device time
// and the battle's step clock all read it. Tests install a ManualClock and step it.
class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds since the Unix epoch.
    virtual int64_t nowMicros() const = 0;
    // Microseconds from an arbitrary origin; never jumps when the wall clock is set.
    virtual int64_t monotonicMicros() const = 0;

    static const Clock& current();
    // Installs a clock (not owned); null restores the system clock.
    static void install(const Clock* clock);
};

class SystemClock : public Clock {
public:
    int64_t nowMicros() const override;
    int64_t monotonicMicros() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t startMicros = 1700000000LL * 1000000) : m_now(startMicros) {}
    int64_t nowMicros() const override { return m_now; }
    int64_t monotonicMicros() const override { return m_elapsed; }
    // Sets the wall clock only, as a user changing the device time would.
    void setMicros(int64_t micros) { m_now = micros; }
    void advanceMicros(int64_t micros) {
        m_now += micros;
        m_elapsed += micros;
    }
    void advanceSeconds(double seconds) { advanceMicros(static_cast<int64_t>(seconds * 1e6)); }

private:
    int64_t m_now;
    int64_t m_elapsed = 0;
};

// Installs a manual clock for the lifetime of the scope (tests).
class ScopedManualClock : public ManualClock {
public:
    explicit ScopedManualClock(int64_t startMicros = 1700000000LL * 1000000) : ManualClock(startMicros) {
        Clock::install(this);
    }
    ~ScopedManualClock() override { Clock::install(nullptr); }
};

// Sets the process time zone (a TZ name such as "Asia/Tokyo" or "UTC0") for the lifetime of the scope (tests).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone = false;
    std::string m_previous;
};

}  // namespace engine
