/*
 * Tests how the camp's buildings produce and store resources and what their panels show. A
 * generator's amount follows from the time since its stamp, its hourly rate and its capacity, so
 * the tests age it by setting the stamp back or moving the clock on. At a threshold of 100 the
 * bubble appears, and a tap then collects into the shared user status and restarts the stamp.
 * Storages and the castle clamp what they hold to their grade's maximum, and upgrading them raises
 * the player's limits.
 */
#include "EconomyFixture.h"
#include "camp/KXBuildingStatus.h"
#include "camp/KXCastle.h"
#include "camp/KXResourceCollector.h"
#include "camp/KXResourceGenerator.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileGeneratorView.h"
#include "core/KXResourceData.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCounter.h"

using economytest::EconomyTest;

namespace {

// A generator whose stamp lies the given seconds back.
class GeneratorTest : public EconomyTest {
protected:
    // m_next moves on by four tiles with each call, first to 12 and then to 16, so generators made
    // in one test get their own spot and id. A negative secondsAgo puts the stamp into the future.
    KXResourceGenerator* mine(int secondsAgo, int type = economytest::kCoinMine, int grade = 1) {
        m_next += 4;
        auto* generator = place<KXResourceGenerator>(type, grade, m_next, m_next, "mine" + std::to_string(m_next));
        generator->setUpTimeEvent(KXTimeStamp() - secondsAgo);
        return generator;
    }
    int m_next = 8;
    // A stamp in the future has a negative elapsed time, so the sign is turned round: -60000 ms
    // becomes 60. The division drops parts of a second.
    static int64_t secondsFromNow(const KXTimeStamp& stamp) { return -stamp.elapsedMilliSeconds() / 1000; }
    bool bubbleShows(KXResourceGenerator* generator) const {
        return generator->getIcon()->getChildByTag(KXTileGeneratorView::kBubbleTag) != nullptr;
    }
};

struct ReadyCase {
    int type;
    int grade;
    int secondsAgo;
    // A coin mine of grade 1 makes 3600 an hour, one each second, and holds 1500. So 1000 seconds
    // give 1000, 5000 seconds stop at 1500, and a stamp 50 seconds ahead gives 0 and not -50.
    int ready;
};

class GeneratorReadyTest : public GeneratorTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(GeneratorReadyTest, CountsWholeSecondsAtTheHourlyRateUpToTheCapacity) {
    const ReadyCase& c = GetParam();
    EXPECT_EQ(mine(c.secondsAgo, c.type, c.grade)->calcCurrentResource(), c.ready);
}

// 1200 an hour shows its first unit only after 4 s: the rate times a truncated third of a thousandth.
INSTANTIATE_TEST_SUITE_P(Amounts, GeneratorReadyTest,
                         ::testing::Values(ReadyCase{economytest::kCoinMine, 1, 1000, 1000},
                                           ReadyCase{economytest::kCoinMine, 1, 5000, 1500},
                                           ReadyCase{economytest::kCoinMine, 1, -50, 0},
                                           ReadyCase{economytest::kCoinMine, 2, 3, 0},
                                           ReadyCase{economytest::kCoinMine, 2, 4, 1},
                                           ReadyCase{economytest::kPanGenerator, 1, 100000, 0}));

TEST_F(GeneratorTest, TheNextCheckFallsWhenTheBubbleThresholdIsReached) {
    // At one unit a second, 40 of the 100 are there and 60 seconds remain. The mine in the next
    // line is already past the threshold, which gives 0 and not a negative wait.
    EXPECT_EQ(secondsFromNow(mine(40)->getTargetTimeStamp()), 60);
    EXPECT_EQ(secondsFromNow(mine(150)->getTargetTimeStamp()), 0);
    // This grade produces nothing. With 1 in place of the rate the wait is 100 * 3600 = 360000
    // seconds, long but finite.
    auto* idle = mine(0, economytest::kPanGenerator);
    EXPECT_EQ(secondsFromNow(idle->getTargetTimeStamp()), 360000) << "a rate of 0 divides by 1";
}

TEST_F(GeneratorTest, AtASlowRateTheBubbleWaitsForTheWholeThreshold) {
    auto* slow = mine(0, economytest::kPanGenerator, 2);
    EXPECT_EQ(secondsFromNow(slow->getTargetTimeStamp()), 51429) << "100 at 7 an hour is 51428.57 s";
    // Moves the clock without running frames, so a step() has to follow before the generator can
    // notice. The total of 51428.5 seconds is still short of 51428.57, which leaves 99 units; the
    // next 1.5 seconds pass the threshold.
    director()->advanceClockOnly(51428.0);
    step(0.5);
    EXPECT_EQ(slow->calcCurrentResource(), 99);
    EXPECT_FALSE(slow->isReady());
    EXPECT_FALSE(bubbleShows(slow));
    director()->advanceClockOnly(1.0);
    step(0.5);
    EXPECT_TRUE(slow->isReady());
    EXPECT_TRUE(bubbleShows(slow));
}

TEST_F(GeneratorTest, TheUserDataStampNeverMovesForwardNorDividesByZero) {
    auto* coin = mine(0);
    // Turns an amount into the milliseconds needed to produce it: 100 units at one a second take
    // 100000. A negative amount gives 0, as the stamp would otherwise land in the future.
    EXPECT_EQ(coin->calcTimeDiffByCurrentResource(100), 100000);
    EXPECT_EQ(coin->calcTimeDiffByCurrentResource(-100), 0);
    // A rate of 0 counts as 1 an hour here too: 2 * 3600 * 1000 = 7200000.
    EXPECT_EQ(mine(0, economytest::kPanGenerator)->calcTimeDiffByCurrentResource(2), 7200000);
}

TEST_F(GeneratorTest, TheBubbleShowsExactlyAtTheThresholdAndTheGeneratorLeavesTheScheduler) {
    auto* generator = mine(0);
    ASSERT_TRUE(scheduled(generator));
    step(99.0);
    EXPECT_FALSE(generator->isReady());
    EXPECT_FALSE(bubbleShows(generator));
    // The total of 100.5 seconds passes the threshold of 100 but is far from the capacity of 1500,
    // so the generator is ready without being full. With the bubble up there is nothing more to
    // wait for, and it stays out of the scheduler until it is collected.
    step(1.5);
    EXPECT_TRUE(generator->isReady());
    EXPECT_TRUE(bubbleShows(generator));
    EXPECT_FALSE(scheduled(generator));
    EXPECT_FALSE(generator->isFullCapacity());
}

TEST_F(GeneratorTest, CollectingKeepsWhatFitsLosesTheRestAndStartsAgainFromNow) {
    status()->setCoinLimit(100);
    status()->setCoin(0);
    auto* generator = mine(300);
    // The result is what left the generator, 300, and not what the player could keep. Only 100 fit
    // under the limit; the other 200 are lost because the stamp restarts at the present.
    EXPECT_EQ(generator->addResource(), 300);
    EXPECT_EQ(status()->getCoin(), 100);
    EXPECT_EQ(generator->calcCurrentResource(), 0);
    EXPECT_EQ(secondsFromNow(generator->getTileData().time), 0);
    EXPECT_TRUE(scheduled(generator));
    EXPECT_EQ(generator->addResource(), 0) << "nothing is left";
}

TEST_F(GeneratorTest, ATapOpensTheMenuUntilTheBubbleShowsThenCollectsInstead) {
    status()->setCoinLimit(10000);
    auto* generator = mine(50);
    // The call handles the tap itself: true lets the menu open and leaves the resource alone,
    // false means that it has collected.
    EXPECT_TRUE(generator->enableToOpenMenu()) << "50 ready, below the threshold";
    EXPECT_EQ(status()->getCoin(), 0);
    step(60.0);
    ASSERT_TRUE(generator->isReady());
    EXPECT_FALSE(generator->enableToOpenMenu());
    // The first 50 units and 60 more seconds make 110. This is only a lower bound, so a little
    // extra time in the steps does no harm.
    EXPECT_GE(status()->getCoin(), 110);
    EXPECT_FALSE(generator->isReady());
    EXPECT_FALSE(bubbleShows(generator)) << "the collect effect took the bubble away";
    EXPECT_EQ(generator->getResource(), 0) << "the effect took the collected amount";
}

TEST_F(GeneratorTest, AnUpgradeCollectsFirst) {
    status()->setCoinLimit(10000);
    place(economytest::kHut, 1, 40, 40);
    auto* generator = mine(200);
    // One call has to do both: bring in the 200 units that are ready and put the generator under
    // construction.
    generator->beginUpGrade();
    EXPECT_EQ(status()->getCoin(), 200);
    EXPECT_TRUE(generator->hasFlag(KXStaticObject::kFlagBuilding));
}

TEST_F(GeneratorTest, StatusRowsShowTheAmountReadyTheRateAndHitPoints) {
    const KXBuildingStatus info = mine(250)->getStatusBarData(false);
    ASSERT_EQ(info.size(), 3u);
    EXPECT_EQ(info.getStatusAtIndex(0).type, KXBuildingStatus::kCapacityCoin);
    EXPECT_EQ(info.getStatusAtIndex(0).value, 250);
    EXPECT_EQ(info.getStatusAtIndex(0).maximum, 1500);
    EXPECT_EQ(info.getStatusAtIndex(1).maximum, 1200) << "the rate of the highest grade";
    // With true the rows are those of the upgrade panel and carry the next grade's value too: the
    // capacity goes from 1500 to 3000.
    const KXBuildingStatus next = mine(0)->getStatusBarData(true);
    EXPECT_EQ(next.getStatusAtIndex(0).next, 3000);
    EXPECT_EQ(next.getStatusAtIndex(2).value, 700);
}

// Whatever the kind, the information panel shows the current hit points over this grade's, and the upgrade panel
// this grade's, the highest grade's and the next grade's.
TEST_F(EconomyTest, EveryKindShowsOneHitPointRow) {
    struct Case {
        const char* name;
        int type;
        int highest;
        // The same as highest when the next grade already has the top value, as with the cannon.
        // The laboratory goes to 450 next and reaches 500 only later.
        int next;
    } const cases[] = {{"cannon", economytest::kCannon, 450, 450},
                       {"laboratory", 8, 500, 450},
                       {"wall", 11, 500, 450},
                       {"coin storage", economytest::kCoinStorage, 1100, 1100}};
    int spot = 8;
    for (const Case& c : cases) {
        spot += 5;
        KXStaticObject* building = place<KXStaticObject>(c.type, 1, spot, spot, c.name);
        ASSERT_NE(building, nullptr) << c.name;
        // Read from the grade's record and not from the building, so the rows are compared with a
        // second source.
        const int full = building->getBuildingData(1)->Hp;
        // Finds the row by its type, so its place among the others doesn't matter. The type -1
        // stands for no such row and makes the first check on it fail.
        const auto hitPoints = [](const KXBuildingStatus& rows) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows.getStatusAtIndex(i).type == KXBuildingStatus::kHitpoint) return rows.getStatusAtIndex(i);
            }
            return KXBuildingStatus::Status{-1, 0, 0, 0};
        };
        const KXBuildingStatus::Status info = hitPoints(building->getStatusBarData(false));
        EXPECT_EQ(info.type, KXBuildingStatus::kHitpoint) << c.name;
        EXPECT_EQ(info.value, building->getHitpoint()) << c.name;
        EXPECT_EQ(info.maximum, full) << c.name;
        const KXBuildingStatus::Status upgrade = hitPoints(building->getStatusBarData(true));
        EXPECT_EQ(upgrade.value, full) << c.name;
        EXPECT_EQ(upgrade.maximum, c.highest) << c.name;
        EXPECT_EQ(upgrade.next, c.next) << c.name;
    }
}

struct StageCase {
    int stored;
    // The picture's number, 1 to 4, by quarters of the maximum of 1000: 240 is still 1 and 250 is
    // already 2. A full storage stays at 4, although 1000 / 250 + 1 would be 5.
    int stage;
};

class StorageStageTest : public EconomyTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StorageStageTest, QuartersOfTheMaximumPickThePicture) {
    auto* storage = place<KXResourceCollector>(economytest::kCoinStorage, 1, 20, 20);
    storage->addResource(GetParam().stored);
    EXPECT_EQ(storage->calcStoredResource(), GetParam().stage);
    EXPECT_NE(storage->getSpriteName().find("_" + std::to_string(GetParam().stage)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fill, StorageStageTest,
                         ::testing::Values(StageCase{0, 1}, StageCase{240, 1}, StageCase{250, 2}, StageCase{499, 2},
                                           StageCase{500, 3}, StageCase{749, 3}, StageCase{750, 4}, StageCase{990, 4},
                                           StageCase{1000, 4}));

TEST_F(EconomyTest, AStorageClampsWhatItTakesAndAnEmptyMaximumShowsTheFirstStage) {
    auto* storage = place<KXResourceCollector>(economytest::kCoinStorage, 1, 20, 20);
    // The result is the change that really took place: 1000 of the 1200 fit, and of the 1500 asked
    // back only the 1000 stored can be taken.
    EXPECT_EQ(storage->addResource(1200), 1000);
    EXPECT_EQ(storage->addResource(-1500), -1000);
    // There is no record for grade 3, so the maximum is 0. The stage must then be found without
    // dividing by it.
    auto* orphan = place<KXResourceCollector>(economytest::kCoinStorage, 3, 30, 30);
    EXPECT_EQ(orphan->getStorageMax(), 0);
    EXPECT_EQ(orphan->calcStoredResource(), 1);
    EXPECT_EQ(orphan->addResource(10), 0);
}

TEST_F(EconomyTest, UpgradesRaiseTheLimitsByWhatTheNextGradeAdds) {
    status()->setMaxConstructor(1);
    place(economytest::kHut, 1, 40, 40);
    // Both limits start at 0, so that afterwards they show just what the upgrades have added.
    status()->setCoinLimit(0);
    status()->setPanLimit(0);
    auto* storage = place<KXResourceCollector>(economytest::kCoinStorage, 1, 20, 20);
    // The next grade's maximum less this one's. As grade 1 holds 1000, a gain of 1500 puts grade 2
    // at 2500.
    EXPECT_EQ(storage->getDiffStorage(1), 1500);
    storage->upGrade();
    EXPECT_EQ(status()->getResourceLimit(KXResourceData::kCoin), 1500);
    storage->upGrade();
    EXPECT_EQ(status()->getResourceLimit(KXResourceData::kCoin), 1500) << "no record for grade 3: nothing rises";

    engine::NotificationCounter* updates = engine::NotificationCounter::create(KXUserStatus::kUpdateStatus);
    // Keeps the counter alive to the end of the test; the release() in the last line balances it.
    updates->retain();
    auto* castle = place<KXCastle>(economytest::kCastle, 1, 30, 30);
    EXPECT_EQ(castle->getDiffStorage(1, kResourceCoin), 1000);
    EXPECT_EQ(castle->getDiffStorage(1, kResourcePan), 800);
    // Counting starts afresh right before the upgrade, so updates posted while the castle was
    // placed aren't counted.
    updates->reset();
    castle->upGrade();
    // The storage's 1500 and the castle's 1000 add up, as buildings raise one shared limit.
    EXPECT_EQ(status()->getResourceLimit(KXResourceData::kCoin), 2500);
    EXPECT_EQ(status()->getPanLimit(), 800);
    EXPECT_GE(updates->count(), 1);
    updates->reset();
    // This upgrade brings no gain, so the limit must stay as it is and no update may be posted.
    castle->upGrade();
    EXPECT_EQ(status()->getResourceLimit(KXResourceData::kCoin), 2500);
    EXPECT_EQ(updates->count(), 0);
    updates->release();
}

TEST_F(EconomyTest, TheCastleHoldsCoinAndPanWithinItsGrade) {
    auto* castle = place<KXCastle>(economytest::kCastle, 1, 30, 30);
    // Coin and pan are clamped separately: 1500 coins stop at 1000, and 300 pan less 500 stops at
    // 0 and not at -200.
    castle->addResource(1500, kResourceCoin);
    castle->addResource(300, kResourcePan);
    castle->addResource(-500, kResourcePan);
    EXPECT_EQ(castle->getStoredCoin(), 1000);
    EXPECT_EQ(castle->getStoredPan(), 0);
    const KXBuildingStatus rows = castle->getStatusBarData(false);
    // The pan row comes before the coin row, so index 1 below is the coin.
    EXPECT_EQ(rows.getStatusAtIndex(0).type, KXBuildingStatus::kStoragePan);
    EXPECT_EQ(rows.getStatusAtIndex(1).value, 1000);
}

}  // namespace
