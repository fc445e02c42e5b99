/*
 * Exercises the engine's base layer: reference counting with deferred release, the containers and
 * string values, geometry, logging and the clocks. The lifetime tests use a small object that logs
 * its own deletion, which makes the moment and order of destruction visible. Tests that call
 * create() on engine values open a local pool first, so those values are released when the test
 * ends. Scoped helpers replace the log, clock or time zone and put the former one back when their
 * block closes.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "support/TestClock.h"

using namespace engine;

namespace {

// Writes its id to the log when deleted. The log is borrowed, so it has to outlive the probe; the
// tests declare it before the pool for that reason.
struct Probe : Ref {
    explicit Probe(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
    ~Probe() override { m_log->push_back(m_id); }
    std::vector<int>* m_log;
    int m_id;
};

}  // namespace

TEST(AutoreleasePool, AppliesOnePendingReleasePerCallInCallOrder) {
    std::vector<int> deleted;
    AutoreleasePool pool;
    auto* a = new Probe(&deleted, 1);
    auto* b = new Probe(&deleted, 2);
    a->autorelease();
    b->autorelease();
    // The count of b goes from 1 to 2 here, matching the two releases that will be pending. The
    // queue is then a, b, b: draining deletes a, lowers b to 1 and then deletes b, which gives the
    // order 1, 2.
    b->retain();
    b->autorelease();  // two pending releases for b: both applied in one drain
    EXPECT_EQ(pool.pendingCount(), 3u);
    pool.drain();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

TEST(AutoreleasePool, RetainedObjectSurvivesTheDrain) {
    std::vector<int> deleted;
    AutoreleasePool pool;
    auto* a = new Probe(&deleted, 1);
    a->autorelease();
    // The count is 2 with one release pending, so the drain leaves 1 and the test has to give up
    // that last reference itself.
    a->retain();
    pool.drain();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
    EXPECT_EQ(deleted, (std::vector<int>{1}));
}

TEST(LiveObjectCount, CountsByDynamicClassName) {
    std::vector<int> deleted;
    // Counts are compared with a starting value, so probes alive elsewhere would not upset the
    // result.
    int before = Ref::liveObjectCount("(anonymous namespace)::Probe");
    auto* a = new Probe(&deleted, 1);
    EXPECT_EQ(Ref::liveObjectCount("(anonymous namespace)::Probe"), before + 1);
    a->release();
    EXPECT_EQ(Ref::liveObjectCount("(anonymous namespace)::Probe"), before);
}

TEST(LiveObjectCount, FollowsObjectsFreedInAnyOrder) {
    std::vector<int> deleted;
    const int before = Ref::liveObjectCount("(anonymous namespace)::Probe");
    std::vector<Probe*> probes;
    for (int i = 0; i < 6; ++i) probes.push_back(new Probe(&deleted, i));
    // Releasing from the middle and from both ends checks that the bookkeeping does not rely on
    // creation order; 6 - 3 leaves 3 alive.
    for (int i : {3, 0, 5}) probes[static_cast<std::size_t>(i)]->release();  // middle, oldest, newest
    EXPECT_EQ(Ref::liveObjectCount("(anonymous namespace)::Probe"), before + 3);
    for (int i : {1, 2, 4}) probes[static_cast<std::size_t>(i)]->release();
    EXPECT_EQ(Ref::liveObjectCount("(anonymous namespace)::Probe"), before);
}

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    AutoreleasePool pool;
    auto* d = Dictionary::create();
    d->setObject(String::create("1"), "b");
    d->setObject(String::create("2"), "a");
    // Setting "b" again changes its value to 3 but keeps its first position, so the keys stay b,
    // a.
    d->setObject(String::create("3"), "b");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(d->valueForKey("b")->intValue(), 3);
    // A missing key reads as an empty string object here, so the result can be used without a null
    // check. objectForKey() answers null instead.
    EXPECT_EQ(d->valueForKey("missing")->length(), 0u);
    EXPECT_EQ(d->objectForKey("missing"), nullptr);
}

TEST(Array, SnapshotToleratesRemovalDuringIteration) {
    AutoreleasePool pool;
    auto* arr = Array::create();
    for (int i = 0; i < 3; ++i) arr->addObject(Integer::create(i));
    int seen = 0;
    // The loop walks a separate copy, so removing from the array neither skips an element nor
    // invalidates the iteration.
    for (Ref* item : arr->snapshot()) {
        arr->removeObject(item);
        EXPECT_GE(static_cast<Integer*>(item)->getValue(), 0);  // still alive: the snapshot holds it
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(arr->count(), 0u);
}

// One text with the value each reading of it must give.
struct NumberCase {
    const char* text;
    int intValue;
    long long int64Value;
    double doubleValue;
    bool boolValue;
};

class StringReadings : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StringReadings, FollowTheLenientCParsing) {
    String s(GetParam().text);
    EXPECT_EQ(s.intValue(), GetParam().intValue);
    EXPECT_EQ(s.int64Value(), GetParam().int64Value);
    EXPECT_DOUBLE_EQ(s.doubleValue(), GetParam().doubleValue);
    EXPECT_EQ(s.boolValue(), GetParam().boolValue);
}

// Number readings take the leading numeric part, so "-12abc" gives -12, and text without one gives
// 0. The boolean follows its own rule: "true" is true although its number is 0, while an empty
// text, "0" and "false" are false. The last case exceeds 32 bits: 4102444800 - 4294967296 =
// -192522496.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringReadings,
    ::testing::Values(NumberCase{"", 0, 0, 0.0, false}, NumberCase{"0", 0, 0, 0.0, false},
                      NumberCase{"false", 0, 0, 0.0, false}, NumberCase{"true", 0, 0, 0.0, true},
                      NumberCase{"-12abc", -12, -12, -12.0, true}, NumberCase{"1.5", 1, 1, 1.5, true},
                      NumberCase{"4102444800", -192522496 /* atoi wraps */, 4102444800LL, 4102444800.0, true}));

TEST(Geometry, RectContainsIsInclusiveAndTransformsRoundTrip) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(Point(10, 10)));
    EXPECT_FALSE(r.containsPoint(Point(10.01f, 5)));
    // The scale applies to the point before the translation: (1, 1) becomes (2, 3) and then (7,
    // 10). The opposite order would give (12, 24).
    AffineTransform t = AffineTransform::IDENTITY.translate(5, 7).scale(2, 3);
    Point p = t.apply(Point(1, 1));
    EXPECT_EQ(p, Point(7, 10));
    Point back = t.invert().apply(p);
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
}

TEST(Log, AssertionLineHasTheFixedShapeAtErrorLevel) {
    ScopedLogRecorder log;
    Log::debug("quiet %d", 1);
    Log::info("loud %s", "enough");
    Log::assertion("Classes/shell/X.cpp", "onAssignMember", 42);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], std::make_pair(LogLevel::Debug, std::string("quiet 1")));
    // Debug and info lines are recorded too but do not count as errors.
    EXPECT_EQ(log.errorLines(), std::vector<std::string>{"Classes/shell/X.cpp function:onAssignMember line:42"});
}

TEST(ManualClock, SettingTheWallClockLeavesMonotonicTimeAlone) {
    ManualClock clock(1000);
    clock.advanceMicros(500);
    clock.setMicros(0);  // the user turns the device clock back
    EXPECT_EQ(clock.nowMicros(), 0);
    // The 500 microseconds advanced earlier remain, so intervals measured on this clock survive a
    // change of the device time.
    EXPECT_EQ(clock.monotonicMicros(), 500);
}

TEST(TestHarness, EachTestStartsUnderAManualClockAndAsksForTheSystemClock) {
    const ManualClock fresh;
    // This test has no fixture and installs no clock, so the manual clock must already be in place
    // when it starts.
    EXPECT_EQ(Clock::current().nowMicros(), fresh.nowMicros());
    EXPECT_EQ(Clock::current().monotonicMicros(), 0);
    {
        testsupport::ScopedSystemClock wall;
        EXPECT_GT(Clock::current().nowMicros(), fresh.nowMicros());
    }
    EXPECT_EQ(Clock::current().nowMicros(), fresh.nowMicros());
}

TEST(ScopedTimeZone, RestoresThePreviousZone) {
    const std::time_t noonUtc = 1700049600;  // 2023-11-15 12:00 UTC
    ScopedTimeZone outer("UTC0");
    {
        // In POSIX notation the sign counts westward, so JST-9 is nine hours ahead of UTC and noon
        // becomes 21.
        ScopedTimeZone tokyo("JST-9");
        std::tm local{};
        localtime_r(&noonUtc, &local);
        EXPECT_EQ(local.tm_hour, 21);
    }
    std::tm local{};
    localtime_r(&noonUtc, &local);
    EXPECT_EQ(local.tm_hour, 12);
}
