/*
 * Converts between server seconds, device instants and display text. A stamp holds device
 * microseconds; server times enter through the constructor, which adds the shared correction, so
 * setCorrectTime has to run before server times are converted. Elapsed time is now minus the
 * stamp, and remaining time is the same value negated. The formatters work on milliseconds and
 * share one table of units.
 */
#include "core/KXTimeStamp.h"

#include <ctime>
#include <limits>

#include "core/KXLocalizedString.h"
#include "engine/base/Clock.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
// Zero until setCorrectTime is called, so until then server seconds are taken as device seconds.
int64_t g_correctSeconds = 0;

struct TimeUnit {
    int64_t milliseconds;
    const char* textKey;
};

// Ordered from largest to smallest; the formatter takes each unit out of what the previous one
// left and depends on that order.
constexpr TimeUnit kTimeUnits[] = {
    {86400000, "UI_TIME_CONTENT_DAY"},
    {3600000, "UI_TIME_CONTENT_HOUR"},
    {60000, "UI_TIME_CONTENT_MINUTES"},
    {1000, "UI_TIME_CONTENT_SECOND"},
};

int64_t spanMicros(int days, int hours, int minutes, int seconds, int milliseconds, int microseconds) {
    // The cast on the first operand makes the whole sum 64-bit. One day is already 86400000000
    // microseconds, far beyond an int.
    return ((((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + milliseconds) * 1000 +
           microseconds;
}

}  // namespace

int64_t KXTimeStamp::deviceNowMicros() {
    return engine::Clock::current().nowMicros();
}

KXTimeStamp::KXTimeStamp() : m_micros(deviceNowMicros()) {}

// Both numbers are 32-bit on the wire; the sum is taken in 64 bits so a time near 2038 plus a correction
// does not wrap.
KXTimeStamp::KXTimeStamp(int serverSeconds)
    : m_micros((static_cast<int64_t>(serverSeconds) + static_cast<int32_t>(g_correctSeconds)) * kMicrosPerSecond) {}

void KXTimeStamp::update() {
    m_micros = deviceNowMicros();
}

void KXTimeStamp::setFromUnixTime(int64_t seconds) {
    // Adds no correction, unlike the constructor from server seconds, so the value is read as
    // device time.
    m_micros = seconds * kMicrosPerSecond;
}

int KXTimeStamp::operator-(const KXTimeStamp& other) const {
    float difference = static_cast<float>(m_micros - other.m_micros);
    difference = difference * 0.001f;
    difference = difference * 0.001f;
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // Converting a float outside the int range is undefined, so large differences are pinned to
    // the int limits before the cast.
    if (difference >= kLimit) return std::numeric_limits<int>::max();
    if (difference <= -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

KXTimeStamp KXTimeStamp::operator+(int seconds) const {
    KXTimeStamp moved(*this);
    moved.m_micros += static_cast<int64_t>(seconds) * kMicrosPerSecond;
    return moved;
}

KXTimeStamp KXTimeStamp::operator-(int seconds) const {
    return *this + -seconds;
}

void KXTimeStamp::add(int days, int hours, int minutes, int seconds, int milliseconds, int microseconds) {
    m_micros += spanMicros(days, hours, minutes, seconds, milliseconds, microseconds);
}

void KXTimeStamp::sub(int days, int hours, int minutes, int seconds, int milliseconds, int microseconds) {
    m_micros -= spanMicros(days, hours, minutes, seconds, milliseconds, microseconds);
}

int KXTimeStamp::elapsedSeconds() const {
    // The cast drops the fraction towards zero: a stamp 1.5 seconds in the future gives -1, not
    // -2.
    return static_cast<int>(static_cast<double>(elapsedMicroSeconds()) * 1e-6);
}

int64_t KXTimeStamp::elapsedMilliSeconds() const {
    return static_cast<int64_t>(static_cast<double>(elapsedMicroSeconds()) * 0.001);
}

int64_t KXTimeStamp::elapsedMicroSeconds() const {
    return deviceNowMicros() - m_micros;
}

int64_t KXTimeStamp::absoluteTime() const {
    return m_micros / kMicrosPerSecond;
}

void KXTimeStamp::debugLog() const {
    std::time_t seconds = static_cast<std::time_t>(absoluteTime());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
}

void KXTimeStamp::setCorrectTime(int serverSeconds) {
    // With the device at 1000 and the server at 940 the correction is 60, and server time 940 then
    // becomes device instant 1000. Stamps made earlier are not moved.
    g_correctSeconds = deviceNowMicros() / kMicrosPerSecond - serverSeconds;
}

int64_t KXTimeStamp::getCorrectTime() {
    return g_correctSeconds;
}

std::string KXTimeStamp::formatTimeWithAbsoluteTime(int64_t milliseconds, int maxUnits) {
    if (milliseconds <= 999) return "0";
    std::string text;
    int printed = 0;
    for (const TimeUnit& unit : kTimeUnits) {
        // For 90061000 with maxUnits 2, the day leaves 3661000, the hour leaves 61000, and the
        // text ends there.
        int64_t count = milliseconds / unit.milliseconds;
        if (count < 1) {
            // Leading empty units are skipped, but an empty one after a printed unit ends the
            // text: one day and five minutes shows the day alone.
            if (printed > 0) break;
            continue;
        }
        milliseconds -= count * unit.milliseconds;
        text += std::to_string(count) + KXLocalizedString::get(unit.textKey);
        // The count is at least 1 here, so a maxUnits of 0 or less never matches and sets no
        // limit.
        if (++printed == maxUnits) break;
    }
    return text;
}

std::string KXTimeStamp::formatTimeWithTimeStamp(const KXTimeStamp& stamp, int maxUnits) {
    // The minus turns elapsed into remaining time; a stamp already past gives a value that formats
    // as "0".
    return formatTimeWithAbsoluteTime(-stamp.elapsedMilliSeconds(), maxUnits);
}

std::string KXTimeStamp::getFormatEventTime(int64_t milliseconds) {
    if (milliseconds <= 60000) return std::string();
    // Up to one hour a single unit is shown, beyond it two: 5400000 gives one hour and thirty
    // minutes.
    int units = milliseconds <= 3600000 ? 1 : 2;
    return formatTimeWithAbsoluteTime(milliseconds, units) + KXLocalizedString::get("UI_GLOBAL_CONTENT_TIMESTATE");
}

std::string KXTimeStamp::getFormatEventTimeByServerTime(int serverSeconds) {
    return getFormatEventTime(KXTimeStamp(serverSeconds).elapsedMilliSeconds());
}

int KXTimeStamp::calcTimeWithDate(int days, int hours, int minutes) {
    return days * 86400 + hours * 3600 + minutes * 60;
}

int64_t KXTimeStamp::getDailyResetTime() {
    std::time_t now = static_cast<std::time_t>(deviceNowMicros() / kMicrosPerSecond);
    std::tm local{};
    localtime_r(&now, &local);
    // mktime normalises the overflow, so 32 January becomes 1 February.
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime work out daylight saving for the new date; today's value could shift midnight by
    // an hour when the clocks change overnight.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}
