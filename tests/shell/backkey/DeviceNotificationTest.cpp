/*
 * Checks which notifications the manager hands to the host when the game goes to the background,
 * and with what delay and text. Tests record a shield end, healing heroes or running builds, may
 * move a manual clock, and call scheduled(), which reads the calls back from the fake host. Id 200
 * is the shield, 400 the weekly reminder, 500 the heroes, and 100 to 104 the builds. The manager
 * and the hero data outlive each test, so the fixture resets them before and after. The last test
 * checks the packaged texts instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXSaveData.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "fakejni/FakeHost.h"
#include "shell/NotificationManager.h"

namespace {

constexpr int kCoinStorage = 6;
constexpr int kCannon = 11;
constexpr int kWeek = 604800;

struct Scheduled {
    int id;
    int delay;
    std::string text;
    bool operator==(const Scheduled& other) const {
        return id == other.id && delay == other.delay && text == other.text;
    }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Scheduled.
// It makes a failed comparison show the fields instead of raw bytes.
void PrintTo(const Scheduled& s, std::ostream* out) {
    *out << "{" << s.id << ", " << s.delay << ", \"" << s.text << "\"}";
}

// A headless host that logs the notifications, a small master data set and text table, and a manager with its
// switch on and nothing recorded.
class DeviceNotificationTest : public ::testing::Test {
protected:
    DeviceNotificationTest() {
        // The cannon takes one hour to reach grade 1 and two hours to reach grade 2. The different
        // times let a test tell which grade's time was used.
        m_env.write("buildings.json", R"({"buildings":[
            {"TypeId":6,"Grade":1,"Type":"CoinStorage"},
            {"TypeId":11,"Grade":1,"Type":"Cannon","BuildingTimeD":0,"BuildingTimeH":1,"BuildingTimeM":0},
            {"TypeId":11,"Grade":2,"Type":"Cannon","BuildingTimeD":0,"BuildingTimeH":2,"BuildingTimeM":0}]})");
        m_env.write("hero.json", R"({"hero":[{"TypeId":2001,"Name":"Arden","HpMin":100,"HpMax":200}]})");
        m_env.writeTexts(
            "UI_NOTIFICATION_SHIELD_EXPIRE,shield ends\n"
            "UI_NOTIFICATION_WE_NEED_YOU,come back\n"
            "UI_NOTIFICATION_HERO_REVIVED,heroes healed\n"
            "UI_NOTIFICATION_BUILD_FINISH,<name> built\n"
            "UI_NOTIFICATION_UPGRADE_FINISH,<name> upgraded\n"
            "CSV_BUILDINGS_NAME_CANNON,Cannon\n"
            "CSV_BUILDINGS_NAME_COINSTORAGE,Coin storage\n");
        fakejni::HeadlessHostOptions options;
        options.cachePath = m_env.file("cache") + "/";
        fakejni::installHeadlessHost(m_host.registry(), options);
        // The manager keeps its state from test to test, so the switch, the shield and the builds
        // are all set back here.
        manager()->setEnableNotification(true);
        manager()->setShieldTime(0);
        manager()->clearBuildingNotification();
        heroes()->purgeData();
        heroes()->setStale(false);
    }
    ~DeviceNotificationTest() override {
        manager()->clearBuildingNotification();
        heroes()->purgeData();
        heroes()->setStale(false);
    }

    static Tovin::NotificationManager* manager() { return Tovin::NotificationManager::instance(); }
    static Tovin::HeroDataManager* heroes() { return Tovin::HeroDataManager::Instance(); }
    // Turns an offset into Unix seconds on the manual clock. A negative offset gives a time
    // already past.
    int32_t inSeconds(int seconds) const { return static_cast<int32_t>(m_clock.nowMicros() / 1000000 + seconds); }

    // The id comes from the current hero count (hero-0, hero-1 and so on), so several heroes in
    // one test stay distinct. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void addHealingHero(int seconds) {
        const std::string id = "hero-" + std::to_string(heroes()->getHeroCount());
        ASSERT_NE(heroes()->addHero(2001, 1, 1, 1, id), nullptr);
        heroes()->updateHeroExtraData(id, 0, inSeconds(seconds), 0);
    }

    // What going to the background schedules, with the weekly reminder left out unless asked for.
    std::vector<Scheduled> scheduled(bool withReminder = false) {
        // Forgets earlier host calls, so each use returns just what this one registration
        // scheduled.
        m_host.registry().clearCalls();
        manager()->registerLocalNotification();
        std::vector<Scheduled> out;
        for (const fakejni::HostCall& call : m_host.registry().callsTo("registerNotification")) {
            EXPECT_EQ(std::get<std::string>(call.arguments.at(2)), "") << "no title";
            EXPECT_EQ(std::get<std::string>(call.arguments.at(4)), "") << "no extra text";
            Scheduled s{std::get<int32_t>(call.arguments.at(0)), std::get<int32_t>(call.arguments.at(1)),
                        std::get<std::string>(call.arguments.at(3))};
            // Id 400 is the weekly reminder. It comes with every registration while the switch is
            // on and would clutter the other expectations.
            if (withReminder || s.id != 400) out.push_back(s);
        }
        return out;
    }

    // Declared first, so the manual clock is in force before the environment and the host are
    // built and until both are gone.
    engine::ScopedManualClock m_clock;
    coretest::CoreEnvironment m_env;
    fakejni::FakeHost m_host;
};

TEST_F(DeviceNotificationTest, TheWeeklyReminderIsAlwaysScheduled) {
    EXPECT_EQ(scheduled(true), (std::vector<Scheduled>{{400, kWeek, "come back"}}));
}

// All three kinds of work are recorded, yet none is scheduled. Cancelling ignores the switch and
// what was recorded: it goes through the full fixed set of ids, so reminders scheduled before the
// switch was turned off are removed too.
TEST_F(DeviceNotificationTest, WithTheSwitchOffNothingIsScheduledButEverythingIsCancelled) {
    manager()->setShieldTime(3600);
    addHealingHero(600);
    manager()->setBuildEvent(inSeconds(100), "b1", kCannon, 0);
    manager()->setEnableNotification(false);
    EXPECT_TRUE(scheduled(true).empty());
    EXPECT_FALSE(KXSaveData::sharedData()->isEnableNotification()) << "the switch is saved";

    m_host.registry().clearCalls();
    manager()->unRegisterLocalNotification();
    std::vector<int> cancelled;
    for (const fakejni::HostCall& call : m_host.registry().callsTo("unRegisterNotification")) {
        cancelled.push_back(std::get<int32_t>(call.arguments.at(0)));
    }
    EXPECT_EQ(cancelled, (std::vector<int>{200, 400, 500, 100, 101, 102, 103, 104}));
}

// The switch survives a reset of the save file. Setting it through the save data, past the
// manager, also changes what the manager reports, so both see the same value.
TEST_F(DeviceNotificationTest, TheSwitchKeptAcrossASaveFileResetStillHolds) {
    manager()->setEnableNotification(false);
    KXSaveData::sharedData()->reset();
    EXPECT_FALSE(manager()->isEnableNotification());
    EXPECT_TRUE(scheduled(true).empty());
    KXSaveData::sharedData()->setEnabelNotification(true);
    KXSaveData::sharedData()->reset();
    EXPECT_TRUE(manager()->isEnableNotification());
    EXPECT_FALSE(scheduled(true).empty());
}

TEST_F(DeviceNotificationTest, ThePlayerStatesShieldEndReachesTheShieldReminder) {
    const int64_t now = m_clock.nowMicros() / 1000000;
    // Puts the corrected time level with the manual clock, so the shield has exactly 3600 s left
    // and the delay is 3600 - 300 = 3300.
    KXTimeStamp::setCorrectTime(static_cast<int>(now));
    KXUserStatus::sharedStatus()->setShieldFinishTime(static_cast<int>(now + 3600));
    EXPECT_EQ(scheduled(), (std::vector<Scheduled>{{200, 3300, "shield ends"}}));
    KXUserStatus::purgeSharedStatus();
}

// Shared by the shield and the hero suites: a time recorded at the start, the seconds that then
// pass, and the delay expected on leaving.
struct DelayCase {
    int recordedSeconds;
    int elapsedSeconds;
    int expectedDelay;  // 0: not scheduled
};

class ShieldNotificationTest : public DeviceNotificationTest, public ::testing::WithParamInterface<DelayCase> {};

// The delay is the time left less 300 s, and nothing is scheduled unless that is above zero. So
// 300 gives none and 301 gives 1; 3600 with 1000 s gone gives 2300, and with 3400 s gone only 200
// s are left, so none.
TEST_P(ShieldNotificationTest, TheShieldReminderComesFiveMinutesBeforeTheShieldEnds) {
    manager()->setShieldTime(GetParam().recordedSeconds);
    m_clock.advanceSeconds(GetParam().elapsedSeconds);
    std::vector<Scheduled> expected;
    if (GetParam().expectedDelay > 0) expected.push_back({200, GetParam().expectedDelay, "shield ends"});
    EXPECT_EQ(scheduled(), expected);
}

INSTANTIATE_TEST_SUITE_P(ShieldTimes, ShieldNotificationTest,
                         ::testing::Values(DelayCase{0, 0, 0}, DelayCase{300, 0, 0}, DelayCase{301, 0, 1},
                                           DelayCase{3600, 0, 3300},
                                           // The shield end was set long before the application left.
                                           DelayCase{3600, 1000, 2300}, DelayCase{3600, 3400, 0}));

class HeroNotificationTest : public DeviceNotificationTest, public ::testing::WithParamInterface<DelayCase> {};

// The heroes at 30 s and -500 s never decide, as only the longest healing time counts. The
// reminder needs more than 60 s left and adds 15 s: 60 gives none, 61 gives 76, and 3600 with 600
// s gone gives 3015.
TEST_P(HeroNotificationTest, TheHeroReminderWaitsForTheSlowestHeroAndAMargin) {
    addHealingHero(GetParam().recordedSeconds);
    addHealingHero(30);
    addHealingHero(-500);
    m_clock.advanceSeconds(GetParam().elapsedSeconds);
    std::vector<Scheduled> expected;
    if (GetParam().expectedDelay > 0) expected.push_back({500, GetParam().expectedDelay, "heroes healed"});
    EXPECT_EQ(scheduled(), expected);
}

INSTANTIATE_TEST_SUITE_P(HealingTimes, HeroNotificationTest,
                         ::testing::Values(DelayCase{60, 0, 0}, DelayCase{61, 0, 76}, DelayCase{3600, 0, 3615},
                                           DelayCase{3600, 600, 3015}));

// The hero still has an hour to heal, but stale data reports a revival time of 0, which counts as
// nobody healing.
TEST_F(DeviceNotificationTest, StaleHeroDataSchedulesNoHeroReminder) {
    addHealingHero(3600);
    heroes()->setStale(true);
    EXPECT_EQ(heroes()->getAllHeroRevivedTime(), 0);
    EXPECT_TRUE(scheduled().empty());
}

// After 100 s b2 has ended and uses up no number, so b3 follows b1 directly as 101. The delay is
// the time left plus 10 s: 1000 - 100 + 10 = 910 and 3000 - 100 + 10 = 2910. The last argument
// picks the text: 0 says built, 2 says upgraded.
TEST_F(DeviceNotificationTest, BuildsStillRunningAreNumberedInOrderFromOneHundred) {
    manager()->setBuildEvent(inSeconds(1000), "b1", kCannon, 2);
    manager()->setBuildEvent(inSeconds(50), "b2", kCoinStorage, 1);
    manager()->setBuildEvent(inSeconds(3000), "b3", kCoinStorage, 0);
    m_clock.advanceSeconds(100);
    EXPECT_EQ(scheduled(), (std::vector<Scheduled>{{100, 910, "Cannon upgraded"}, {101, 2910, "Coin storage built"}}));
}

// The work is recorded in the opposite order, builds first and shield last, to show that the order
// of recording has no influence.
TEST_F(DeviceNotificationTest, TheNotificationsComeInTheirFixedOrder) {
    manager()->setBuildEvent(inSeconds(100), "b1", kCannon, 0);
    addHealingHero(600);
    manager()->setShieldTime(3600);
    std::vector<int> ids;
    for (const Scheduled& s : scheduled(true)) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int>{200, 400, 500, 100}));
}

// Builds are kept by tile id. The second call changes only the finish time, to 500 + 10 = 510,
// while the type and grade of the first call stay, hence the text for a newly built cannon.
TEST_F(DeviceNotificationTest, NewWorkOnTheSameTileOnlyMovesItsFinishTime) {
    manager()->setBuildEvent(inSeconds(100), "b1", kCannon, 0);
    manager()->setBuildEvent(inSeconds(500), "b1", kCoinStorage, 3);
    EXPECT_EQ(scheduled(), (std::vector<Scheduled>{{100, 510, "Cannon built"}}));
}

// A finish time equal to now already counts as ended, so b2 is left out. The past time for b1 is
// ignored and does not remove or change its entry.
TEST_F(DeviceNotificationTest, WorkThatHasAlreadyEndedIsNotRecorded) {
    manager()->setBuildEvent(inSeconds(100), "b1", kCannon, 0);
    manager()->setBuildEvent(inSeconds(0), "b2", kCannon, 0);
    manager()->setBuildEvent(inSeconds(-10), "b1", kCannon, 0);
    EXPECT_EQ(scheduled(), (std::vector<Scheduled>{{100, 110, "Cannon built"}})) << "b1 keeps its finish time";
}

// Removing an unknown id does nothing. Numbers are given out afresh at each registration, so b2
// gets 100 once b1 is gone.
TEST_F(DeviceNotificationTest, RemovedAndClearedBuildsAreNotScheduled) {
    manager()->setBuildEvent(inSeconds(100), "b1", kCannon, 0);
    manager()->setBuildEvent(inSeconds(200), "b2", kCannon, 0);
    manager()->removeBuildEvent("b1");
    manager()->removeBuildEvent("unknown");
    EXPECT_EQ(scheduled(), (std::vector<Scheduled>{{100, 210, "Cannon built"}}));
    manager()->clearBuildingNotification();
    EXPECT_TRUE(scheduled().empty());
}

// Five of the seven builds are scheduled, matching the ids 100 to 104 that cancelling covers. A
// sixth, as 105, would still go off after the player had come back.
TEST_F(DeviceNotificationTest, NoMoreBuildsAreScheduledThanComingBackCancels) {
    for (int n = 0; n < 7; ++n) manager()->setBuildEvent(inSeconds(100 + n), "b" + std::to_string(n), kCannon, 0);
    std::vector<int> ids;
    for (const Scheduled& s : scheduled()) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104}));
}

// The tile has grade 1 and its work began 600 s ago, so the two hours of grade 2 apply: 7200 - 600
// + 10 = 6610. Unregistering takes the build out of the manager again.
TEST_F(DeviceNotificationTest, ABuildingReportsTheEndOfWorkOnItsNextGrade) {
    KXTileData tile;
    tile.type = kCannon;
    tile.grade = 1;
    tile.id = "tile-7";
    tile.time.setFromUnixTime(inSeconds(-600));
    KXStaticObject* cannon = KXTileCreator::createStaticObject(tile);
    ASSERT_NE(cannon, nullptr);
    cannon->registerLocalNotification();
    EXPECT_EQ(scheduled(), (std::vector<Scheduled>{{100, 2 * 3600 - 600 + 10, "Cannon upgraded"}}));
    cannon->unRegisterLocalNotification();
    EXPECT_TRUE(scheduled().empty());
}

}  // namespace

namespace {

// Reads the real resource folder instead of the fixture's small text table, so a key missing from
// the package is noticed here.
TEST(PackagedNotificationTextsTest, EveryNotificationTextIsPackaged) {
    coretest::CoreEnvironment env;
    // The search path has to be set before onChangeLocale(), so that the texts are loaded from the
    // packaged folder.
    engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    KXLocalizedString::onChangeLocale();
    for (const char* key :
         {"UI_NOTIFICATION_SHIELD_EXPIRE", "UI_NOTIFICATION_WE_NEED_YOU", "UI_NOTIFICATION_HERO_REVIVED",
          "UI_NOTIFICATION_BUILD_FINISH", "UI_NOTIFICATION_UPGRADE_FINISH"}) {
        EXPECT_TRUE(KXLocalizedString::hasLocalizeKey(key)) << key;
    }
    // Both build texts need the placeholder, because the building's name is put in its place when
    // the notification is scheduled.
    EXPECT_NE(KXLocalizedString::get("UI_NOTIFICATION_BUILD_FINISH").find("<name>"), std::string::npos);
    EXPECT_NE(KXLocalizedString::get("UI_NOTIFICATION_UPGRADE_FINISH").find("<name>"), std::string::npos);
}

}  // namespace
