/*
 * Wraps a Poco date-time as a reference-counted engine object. The constructors start from the
 * clock, a given date or another KXDate and apply any offset through operator+=, so shifting by
 * seconds happens in one place. The static factories build on these constructors and return
 * autoreleased objects. The interval methods subtract two dates and return one component of the
 * difference, not its total.
 */
#include "core/KXDate.h"

#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "engine/base/Clock.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;

// The factories pass on no ownership, so a caller that keeps the date must retain it.
template <typename... Args>
KXDate* autoreleased(Args&&... args) {
    auto* date = new KXDate(std::forward<Args>(args)...);
    date->autorelease();
    return date;
}

}  // namespace

Poco::DateTime KXDate::now() {
    return Poco::DateTime(Poco::Timestamp(engine::Clock::current().nowMicros()));
}

KXDate::KXDate() : m_date(now()) {}

KXDate::KXDate(int64_t secondsFromNow) : m_date(now()) {
    *this += secondsFromNow;
}

// The base is built afresh, so the new object has its own reference count and copies just the
// date.
KXDate::KXDate(const KXDate& other, int64_t seconds) : engine::Ref(), m_date(other.m_date) {
    *this += seconds;
}

KXDate::KXDate(int year, int month, int day, int hour, int minute, int second)
    : m_date(year, month, day, hour, minute, second) {}

KXDate::KXDate(const KXDate& other) : engine::Ref(), m_date(other.m_date) {}

KXDate& KXDate::operator=(const KXDate& other) {
    m_date = other.m_date;
    return *this;
}

KXDate* KXDate::date() {
    return autoreleased();
}

KXDate* KXDate::dateWithTimeintervalSinceNow(int64_t seconds) {
    return autoreleased(seconds);
}

KXDate* KXDate::dateWithTimeintervalSince1970(int64_t seconds) {
    // Shifting a fixed epoch date keeps the device clock out of the result: 86400 gives 1970-01-02
    // 00:00:00.
    return autoreleased(KXDate(1970, 1, 1, 0, 0, 0), seconds);
}

KXDate* KXDate::dateWithTimeintervalSinceDate(int64_t seconds, const KXDate& date) {
    return autoreleased(date, seconds);
}

KXDate* KXDate::dateWithDateInfo(int year, int month, int day, int hour, int minute, int second) {
    // 29 February 2023, for instance, ends here with null and never reaches the constructor.
    if (!Poco::DateTime::isValid(year, month, day, hour, minute, second)) return nullptr;
    return autoreleased(year, month, day, hour, minute, second);
}

KXDate& KXDate::operator+=(int64_t seconds) {
    // Poco::Timespan counts in microseconds, hence the factor. Negative seconds move the date
    // back.
    m_date += Poco::Timespan(seconds * kMicrosPerSecond);
    return *this;
}

KXDate& KXDate::operator-=(int64_t seconds) {
    m_date -= Poco::Timespan(seconds * kMicrosPerSecond);
    return *this;
}

int KXDate::intervalSecondsSinceNow() const {
    return intervalSecondsSinceDate(KXDate());
}

int KXDate::intervalSecondsSinceDate(const KXDate& date) const {
    // Dates 90 seconds apart give 30 here, and -90 gives -30, because whole minutes are left out.
    return (m_date - date.m_date).seconds();
}

int KXDate::intervalMilliSecondsSinceNow() const {
    return intervalMilliSecondsSinceDate(KXDate());
}

int KXDate::intervalMilliSecondsSinceDate(const KXDate& date) const {
    return (m_date - date.m_date).milliseconds();
}

void KXDate::description(char* buffer, std::size_t length) const {
    if (!buffer || length == 0) return;
    std::time_t seconds = static_cast<std::time_t>(m_date.timestamp().epochTime());
    std::tm local{};
    // The text is in the device's time zone, so its hour and even its day can differ from the UTC
    // fields of m_date.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &local);
    std::strncpy(buffer, text, length);
}
