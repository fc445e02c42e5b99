/*
 * Pins down when KXTileEventScheduler fires a building, in which order, and whether the building
 * stays on the schedule. The tests give fakes a chosen target, add them and run checks by hand,
 * moving time with step() where a target lies ahead; the last test alone lets the engine drive the
 * checks. A target is read when its building is added, so changing it afterwards has no effect
 * until the building goes back in.
 */
#include <functional>

#include "CampFixture.h"
#include "camp/KXTileEventScheduler.h"

using camptest::CampTest;

namespace {

// A building whose next target and answer the test sets, counting what the scheduler asks of it.
class FakeBuilding : public KXStaticObject {
public:
    static FakeBuilding* create(int x) {
        return createKind<FakeBuilding>(KXUserStatus::createTileData(x, 0, camptest::kWall, 1));
    }
    explicit FakeBuilding(const KXTileData& tile) : KXStaticObject(tile) {}

    bool fireTimeEvent() override {
        // The callback runs before keep is read, so clearing keep inside onFire already decides
        // the answer to this firing.
        ++fired;
        if (onFire) onFire(this);
        return keep;
    }
    KXTimeStamp getTargetTimeStamp() override {
        ++asked;
        return target;
    }

    KXTimeStamp target;
    bool keep = true;
    int fired = 0;
    int asked = 0;
    std::function<void(FakeBuilding*)> onFire;
};

class SchedulerTest : public CampTest {
protected:
    SchedulerTest() : scheduler(KXTileEventScheduler::create(KXTileEventScheduler::kCampInterval)) {
        scheduler->retain();
    }
    ~SchedulerTest() override { scheduler->release(); }
    static KXTimeStamp inSeconds(int seconds) { return KXTimeStamp() + seconds; }
    FakeBuilding* building(int secondsAhead, int x = 0) {
        FakeBuilding* b = FakeBuilding::create(x);
        b->target = inSeconds(secondsAhead);
        return b;
    }
    void check() { scheduler->checkEvent(KXTileEventScheduler::kCampInterval); }

    KXTileEventScheduler* scheduler;
};

TEST_F(SchedulerTest, EqualTargetsFireInTheSameCheck) {
    FakeBuilding* a = building(10, 1);
    FakeBuilding* b = building(10, 2);
    scheduler->addTile(a);
    scheduler->addTile(b);
    step(10.0);
    check();
    EXPECT_EQ(a->fired, 1);
    EXPECT_EQ(b->fired, 1);
}

TEST_F(SchedulerTest, ABuildingAddedTwiceFiresTwiceAndLeavesOneEntry) {
    FakeBuilding* a = building(0);
    scheduler->addTile(a);
    scheduler->addTile(a);
    // Both entries were stored with the old target and are still due; the new target is read when
    // the building goes back in, and the two returns end up as a single entry.
    a->target = inSeconds(60);
    check();
    EXPECT_EQ(a->fired, 2);
    EXPECT_EQ(scheduler->getSchedule().size(), 1u);
}

TEST_F(SchedulerTest, ABuildingThatAnswersFalseStaysOut) {
    FakeBuilding* a = building(0);
    a->keep = false;
    scheduler->addTile(a);
    check();
    check();
    EXPECT_EQ(a->fired, 1);
    EXPECT_TRUE(scheduler->getSchedule().empty());
}

TEST_F(SchedulerTest, APastTargetReaddedFiresAtTheNextCheckNotTheSameOne) {
    FakeBuilding* a = building(0);
    scheduler->addTile(a);
    // The stored entry is due and fires, then the building re-enters with a target five seconds
    // past. If the same check looked at it again, it would be due every time and the check would
    // not end.
    a->target = inSeconds(-5);
    check();
    EXPECT_EQ(a->fired, 1);
    check();
    EXPECT_EQ(a->fired, 2);
}

TEST_F(SchedulerTest, FiresEarliestFirstAndACheckWithNothingDueAsksNoBuilding) {
    std::vector<int> order;
    std::vector<FakeBuilding*> buildings;
    for (int i = 0; i < 5; ++i) {
        // Targets run 100, 90, 80, 70, 60, so the last building added is due first and the
        // expected order is 4 down to 0.
        FakeBuilding* b = building(100 - 10 * i, i);
        b->onFire = [&order, i](FakeBuilding* self) {
            order.push_back(i);
            self->keep = false;
        };
        scheduler->addTile(b);
        buildings.push_back(b);
    }
    check();
    for (FakeBuilding* b : buildings) {
        EXPECT_EQ(b->fired, 0);
        EXPECT_EQ(b->asked, 1) << "asked once when added, never by a check with nothing due";
    }
    step(100.0);
    check();
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST_F(SchedulerTest, RunsOnTheEngineSchedulerOnlyWhileStarted) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(scheduler);
    runScene(scene);
    FakeBuilding* a = building(1);
    scheduler->addTile(a);
    scheduler->startSchedule();
    step(1.1);
    // At least once rather than exactly once: the target stays in the past after firing, so
    // another check within the same step may fire it again.
    EXPECT_GE(a->fired, 1);
    scheduler->stopSchedule();
    const int fired = a->fired;
    step(5.0);
    EXPECT_EQ(a->fired, fired);
    scheduler->removeTile(a);
    EXPECT_TRUE(scheduler->getSchedule().empty());
}

}  // namespace
