#pragma once

#include <Poco/DateTime.h>

#include <cstddef>
#include <cstdint>

#include "engine/base/Ref.h"

// A calendar date-time in UTC on the device clock, as an engine object.
class KXDate : public engine::Ref {
public:
    KXDate();
    explicit KXDate(int64_t secondsFromNow);
    KXDate(const KXDate& other, int64_t seconds);
    // Takes a valid calendar date (dateWithDateInfo checks it).
    KXDate(int year, int month, int day, int hour, int minute, int second);
    KXDate(const KXDate& other);
    KXDate& operator=(const KXDate& other);
    ~KXDate() override = default;

    static KXDate* date();
    static KXDate* dateWithTimeintervalSinceNow(int64_t seconds);
    static KXDate* dateWithTimeintervalSince1970(int64_t seconds);
    static KXDate* dateWithTimeintervalSinceDate(int64_t seconds, const KXDate& date);
    // Null for a date the calendar does not have.
    static KXDate* dateWithDateInfo(int year, int month, int day, int hour, int minute, int second);

    KXDate& operator+=(int64_t seconds);
    KXDate& operator-=(int64_t seconds);
    bool operator<(const KXDate& other) const { return m_date < other.m_date; }
    bool operator<=(const KXDate& other) const { return m_date <= other.m_date; }
    bool operator>(const KXDate& other) const { return m_date > other.m_date; }
    bool operator>=(const KXDate& other) const { return m_date >= other.m_date; }
    bool operator==(const KXDate& other) const { return m_date == other.m_date; }

    // The seconds (0 to 59) and milliseconds (0 to 999) components of this minus the other, with its sign.
    int intervalSecondsSinceNow() const;
    int intervalSecondsSinceDate(const KXDate& date) const;
    int intervalMilliSecondsSinceNow() const;
    int intervalMilliSecondsSinceDate(const KXDate& date) const;

    // The local calendar text in the C library's fixed 24-character form, up to `length` characters.
    void description(char* buffer, std::size_t length) const;
    const Poco::DateTime& dateTime() const { return m_date; }

private:
    static Poco::DateTime now();

    Poco::DateTime m_date;
};
