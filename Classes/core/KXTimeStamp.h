#pragma once

#include <cstdint>
#include <string>

// A device-clock instant in microseconds since the Unix epoch. Timers are kept as device instants; the server
// speaks in Unix seconds of its own clock, and one process-wide correction (device minus server) turns those
// into device instants.
class KXTimeStamp {
public:
    KXTimeStamp();
    // The device instant of a server time, at whole-second precision.
    explicit KXTimeStamp(int serverSeconds);

    void update();
    void setFromUnixTime(int64_t seconds);

    bool operator<(const KXTimeStamp& other) const { return m_micros < other.m_micros; }
    bool operator<=(const KXTimeStamp& other) const { return m_micros <= other.m_micros; }
    bool operator>(const KXTimeStamp& other) const { return m_micros > other.m_micros; }
    bool operator>=(const KXTimeStamp& other) const { return m_micros >= other.m_micros; }
    bool operator==(const KXTimeStamp& other) const { return m_micros == other.m_micros; }

    // Whole seconds between two instants, computed in single precision as the timers always have been.
    int operator-(const KXTimeStamp& other) const;
    KXTimeStamp operator+(int seconds) const;
    KXTimeStamp operator-(int seconds) const;
    void add(int days, int hours, int minutes, int seconds, int milliseconds, int microseconds);
    void sub(int days, int hours, int minutes, int seconds, int milliseconds, int microseconds);

    // Positive for instants in the past.
    int elapsedSeconds() const;
    int64_t elapsedMilliSeconds() const;
    int64_t elapsedMicroSeconds() const;
    // Device Unix seconds.
    int64_t absoluteTime() const;
    int64_t microseconds() const { return m_micros; }
    void debugLog() const;

    static void setCorrectTime(int serverSeconds);
    static int64_t getCorrectTime();

    // Remaining-time text such as "1D2H"; "0" below one second. maxUnits of 0 or less prints every unit.
    static std::string formatTimeWithAbsoluteTime(int64_t milliseconds, int maxUnits);
    static std::string formatTimeWithTimeStamp(const KXTimeStamp& stamp, int maxUnits);
    // The how-long-ago text of the activity logs; empty up to one minute.
    static std::string getFormatEventTime(int64_t milliseconds);
    static std::string getFormatEventTimeByServerTime(int serverSeconds);
    static int calcTimeWithDate(int days, int hours, int minutes);
    // Unix seconds of the next local midnight.
    static int64_t getDailyResetTime();

private:
    static int64_t deviceNowMicros();

    int64_t m_micros;
};
