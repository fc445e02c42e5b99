/*
 * Checks the time stamp and date classes against a manual clock, so expected values can be written
 * as plain numbers. A static correction, set from a server time, is shared by all stamps; the
 * fixture's constructor brings it to zero, and its destructor does so again before the manual
 * clock goes away. Tests that need a skew set it again themselves, and tests of elapsed time move
 * the clock between building a stamp and reading it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "../CoreTestSupport.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Clock.h"

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kDeviceNow = 1700000000;

class TimeTest : public ::testing::Test {
protected:
    TimeTest() : m_clock(kDeviceNow * kSecond) {
        m_env.writeTexts(
            "UI_TIME_CONTENT_DAY,D\nUI_TIME_CONTENT_HOUR,H\nUI_TIME_CONTENT_MINUTES,M\nUI_TIME_CONTENT_SECOND,S\n"
            "UI_GLOBAL_CONTENT_TIMESTATE, ago\n");
        KXTimeStamp::setCorrectTime(static_cast<int>(kDeviceNow));
    }
    // The body runs before m_clock is destroyed, so this passes the manual time as server time;
    // both sides then agree, the correction is zero, and no skew leaks into the next test.
    ~TimeTest() override { KXTimeStamp::setCorrectTime(static_cast<int>(m_clock.nowMicros() / kSecond)); }

    coretest::CoreEnvironment m_env;
    engine::ScopedManualClock m_clock;
};

// The correction is device time minus server time: 1700000000 - 1699999900 = 100. A stamp built
// from server seconds adds it, so device - 40 becomes device + 60, while setFromUnixTime stores
// its value unchanged.
TEST_F(TimeTest, ServerSecondsBecomeDeviceInstantsThroughTheCorrection) {
    KXTimeStamp::setCorrectTime(static_cast<int>(kDeviceNow - 100));
    EXPECT_EQ(KXTimeStamp::getCorrectTime(), 100);
    KXTimeStamp fromServer(static_cast<int>(kDeviceNow - 40));
    EXPECT_EQ(fromServer.microseconds(), (kDeviceNow + 60) * kSecond);
    EXPECT_EQ(fromServer - KXTimeStamp(), 60);
    KXTimeStamp unCorrected;
    unCorrected.setFromUnixTime(kDeviceNow - 40);
    EXPECT_EQ(unCorrected.absoluteTime(), kDeviceNow - 40);
}

// A device clock 0.999999 s into the second still gives correction 0; rounding it would give 1 and
// move server stamps by a second.
TEST_F(TimeTest, CorrectionTakesWholeDeviceSecondsOnly) {
    m_clock.setMicros(kDeviceNow * kSecond + 999999);
    KXTimeStamp::setCorrectTime(static_cast<int>(kDeviceNow));
    EXPECT_EQ(KXTimeStamp::getCorrectTime(), 0);
}

TEST_F(TimeTest, ServerSecondsNearTheEndOfThe32BitRangeDoNotWrap) {
    constexpr int kLastServerSecond = 2147483647;
    KXTimeStamp::setCorrectTime(static_cast<int>(kDeviceNow - 100));
    // 2147483647 + 100 exceeds a 32-bit int, so the correction has to be added in 64 bits.
    EXPECT_EQ(KXTimeStamp(kLastServerSecond).absoluteTime(), 2147483747LL);
    KXTimeStamp::setCorrectTime(static_cast<int>(kDeviceNow + 100));
    EXPECT_EQ(KXTimeStamp(kLastServerSecond).absoluteTime(), 2147483547LL);
}

TEST_F(TimeTest, DifferenceOfInstantsIsTruncatedSinglePrecisionSeconds) {
    KXTimeStamp base;
    KXTimeStamp later = base;
    // 1.5 s is cut toward zero in both directions, giving 1 and -1, not a floor of -2.
    later.add(0, 0, 0, 1, 500, 0);
    EXPECT_EQ(later - base, 1);
    EXPECT_EQ(base - later, -1);
    KXTimeStamp far = base;
    far.add(0, 0, 0, 100000001, 0, 0);
    EXPECT_EQ(far - base, 100000008);  // the float's 24-bit mantissa, as the timers have always computed it
}

TEST_F(TimeTest, MovingAnInstantIsExact) {
    KXTimeStamp base;
    KXTimeStamp moved = base;
    // The arguments run from days down to microseconds: 26 h, 3 min and 4 s are 93784 s, so the
    // distance is 93784005006 microseconds.
    moved.add(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(moved.microseconds() - base.microseconds(), ((((24LL + 2) * 60 + 3) * 60 + 4) * 1000 + 5) * 1000 + 6);
    moved.sub(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(moved, base);
    EXPECT_EQ((base + 90).microseconds(), base.microseconds() + 90 * kSecond);
    EXPECT_EQ((base - 90).microseconds(), base.microseconds() - 90 * kSecond);
}

TEST_F(TimeTest, ElapsedTimesArePositiveForThePast) {
    KXTimeStamp start;
    m_clock.advanceMicros(2 * kSecond + 750000);
    EXPECT_EQ(start.elapsedSeconds(), 2);
    EXPECT_EQ(start.elapsedMilliSeconds(), 2750);
    EXPECT_EQ(start.elapsedMicroSeconds(), 2750000);
    KXTimeStamp future = KXTimeStamp() + 3;
    EXPECT_EQ(future.elapsedSeconds(), -3);
    start.update();
    EXPECT_EQ(start.elapsedMicroSeconds(), 0);
}

struct RemainingCase {
    int64_t milliseconds;
    // Most units printed, counted from the largest nonzero one; 0 means no limit.
    int maxUnits;
    const char* text;
};

class RemainingTimeText : public TimeTest, public ::testing::WithParamInterface<RemainingCase> {};

constexpr int64_t kMinute = 60000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

TEST_P(RemainingTimeText, PrintsConsecutiveUnitsUpToTheLimit) {
    EXPECT_EQ(KXTimeStamp::formatTimeWithAbsoluteTime(GetParam().milliseconds, GetParam().maxUnits), GetParam().text);
}

// A zero unit ends the text: one day and five minutes has no hours and prints only 1D, and 2 h 10
// s prints 2H. Anything below a full second, negative spans included, prints 0. A large day count
// is printed whole.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RemainingTimeText,
    ::testing::Values(RemainingCase{999, 4, "0"}, RemainingCase{-5000, 4, "0"}, RemainingCase{1000, 4, "1S"},
                      RemainingCase{kMinute - 1, 4, "59S"}, RemainingCase{kMinute, 4, "1M"},
                      RemainingCase{kDay + kHour + kMinute + 1000, 4, "1D1H1M1S"},
                      RemainingCase{kDay + kHour + kMinute + 1000, 2, "1D1H"},
                      RemainingCase{kDay + kHour + kMinute + 1000, 0, "1D1H1M1S"},
                      RemainingCase{kDay + 5 * kMinute, 4, "1D"}, RemainingCase{2 * kHour + 10000, 4, "2H"},
                      RemainingCase{2 * kHour + 3 * kMinute, 4, "2H3M"}, RemainingCase{12345 * kDay, 1, "12345D"}));

TEST_F(TimeTest, RemainingTimeUntilAStamp) {
    KXTimeStamp end = KXTimeStamp() + 3723;
    EXPECT_EQ(KXTimeStamp::formatTimeWithTimeStamp(end, 4), "1H2M3S");
    m_clock.advanceMicros(3723 * kSecond);
    EXPECT_EQ(KXTimeStamp::formatTimeWithTimeStamp(end, 4), "0");
}

// The argument is an age in milliseconds. Ages up to and including 60000, and negative ones, give
// an empty text; 3665000 prints 1H1M and drops the seconds.
TEST_F(TimeTest, EventTimeShowsOneUnitUpToAnHourAndTwoAfter) {
    EXPECT_EQ(KXTimeStamp::getFormatEventTime(kMinute), "");
    EXPECT_EQ(KXTimeStamp::getFormatEventTime(-kMinute * 5), "");
    EXPECT_EQ(KXTimeStamp::getFormatEventTime(kMinute + 1), "1M ago");
    EXPECT_EQ(KXTimeStamp::getFormatEventTime(kHour), "1H ago");
    EXPECT_EQ(KXTimeStamp::getFormatEventTime(kHour + kMinute + 5000), "1H1M ago");
}

TEST_F(TimeTest, EventTimeOfServerSeconds) {
    EXPECT_EQ(KXTimeStamp::getFormatEventTimeByServerTime(static_cast<int>(kDeviceNow - 7200)), "2H ago");
    EXPECT_EQ(KXTimeStamp::getFormatEventTimeByServerTime(static_cast<int>(kDeviceNow + 7200)), "");
}

TEST_F(TimeTest, ConstructionTimeOfDaysHoursMinutes) {
    EXPECT_EQ(KXTimeStamp::calcTimeWithDate(1, 2, 3), 86400 + 7200 + 180);
}

class DailyReset : public TimeTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Built after the TimeTest base and in force for the whole test, so local() and the code under
    // test convert in the same zone.
    engine::ScopedTimeZone m_zone{GetParam()};
    // Unix seconds of a local calendar time.
    static int64_t local(int year, int month, int day, int hour, int minute, int second) {
        std::tm calendar{};
        calendar.tm_year = year - 1900;
        calendar.tm_mon = month - 1;
        calendar.tm_mday = day;
        calendar.tm_hour = hour;
        calendar.tm_min = minute;
        calendar.tm_sec = second;
        calendar.tm_isdst = -1;
        return std::mktime(&calendar);
    }
};

TEST_P(DailyReset, IsTheComingLocalMidnightAcrossTheMonthEnd) {
    m_clock.setMicros(local(2026, 1, 31, 23, 59, 59) * kSecond);
    EXPECT_EQ(KXTimeStamp::getDailyResetTime(), local(2026, 2, 1, 0, 0, 0));
    // Exactly at midnight the reset is the following midnight, not the current instant.
    m_clock.setMicros(local(2026, 2, 1, 0, 0, 0) * kSecond);
    EXPECT_EQ(KXTimeStamp::getDailyResetTime(), local(2026, 2, 2, 0, 0, 0));
}

// POSIX zone strings count westward, so JST-9 is nine hours ahead of UTC.
INSTANTIATE_TEST_SUITE_P(Zones, DailyReset, ::testing::Values("UTC0", "JST-9", "PST8PDT,M3.2.0,M11.1.0"));

}  // namespace

#include "core/KXDate.h"

namespace {

TEST_F(TimeTest, DatesCompareAndMoveOnTheDeviceClock) {
    KXDate* now = KXDate::date();
    KXDate* later = KXDate::dateWithTimeintervalSinceNow(90);
    EXPECT_TRUE(*now < *later);
    EXPECT_EQ(later->intervalSecondsSinceDate(*now), 30);  // 1 minute 30 seconds: the seconds component
    EXPECT_EQ(now->intervalSecondsSinceDate(*later), -30);
    KXDate copy(*later);
    copy -= 90;
    EXPECT_TRUE(copy == *now);
    EXPECT_EQ(KXDate::dateWithTimeintervalSince1970(kDeviceNow)->dateTime().timestamp().epochTime(), kDeviceNow);
    EXPECT_EQ(KXDate::dateWithTimeintervalSinceDate(5, *now)->intervalSecondsSinceNow(), 5);
    m_clock.advanceMicros(250000);
    // Unlike the elapsed times of a stamp, intervals since now are negative for the past.
    EXPECT_EQ(now->intervalMilliSecondsSinceNow(), -250);
}

TEST_F(TimeTest, DateFromCalendarValuesAndItsDescription) {
    EXPECT_EQ(KXDate::dateWithDateInfo(2026, 2, 30, 0, 0, 0), nullptr);
    KXDate* date = KXDate::dateWithDateInfo(2023, 11, 14, 22, 13, 20);
    ASSERT_NE(date, nullptr);
    // Checked before TZ is set, so the calendar values must be read as UTC; it is description()
    // that needs the zone set below.
    EXPECT_EQ(date->dateTime().timestamp().epochTime(), 1700000000);
    setenv("TZ", "UTC0", 1);
    tzset();
    char text[25];
    date->description(text, sizeof(text));
    EXPECT_STREQ(text, "Tue Nov 14 22:13:20 2023");
    // A size of 3 yields three characters and no terminator, hence the explicit length in the
    // comparison.
    char shortText[4] = {};
    date->description(shortText, 3);
    EXPECT_EQ(std::string(shortText, 3), "Tue");
    unsetenv("TZ");
    tzset();
}

}  // namespace
