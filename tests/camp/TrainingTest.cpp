// Training queues, research, and the army camps that house the trained units.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "HomeTestSupport.h"
#include "camp/KXArmyCamp.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXLab.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXTileCreator.h"
#include "camp/KXTileWorkViews.h"
#include "core/KXUserStatus.h"
#include "engine/base/Random.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "support/EngineTest.h"

namespace {

// An army camp of 4 housing (grade 2 of 40, "ImageGrade" 7), training buildings of 50 and a laboratory, whose
// upgrades each take an hour.
const char* const kBuildings = R"({"buildings":[
    {"TypeId":1,"Grade":1,"Type":"ArmyCamp","ImageGrade":6,"Width":5,"Height":5,"HousingSize":4,"Hp":100},
    {"TypeId":1,"Grade":2,"Type":"ArmyCamp","ImageGrade":7,"Width":5,"Height":5,"HousingSize":40,"Hp":150},
    {"TypeId":7,"Grade":1,"Type":"TrainingCenter","ImageGrade":1,"Width":3,"Height":3,"HousingSize":50},
    {"TypeId":7,"Grade":2,"Type":"TrainingCenter","ImageGrade":2,"Width":3,"Height":3,"HousingSize":50,
     "BuildingTimeH":1},
    {"TypeId":8,"Grade":1,"Type":"Laboratory","ImageGrade":1,"Width":4,"Height":4},
    {"TypeId":8,"Grade":2,"Type":"Laboratory","ImageGrade":2,"Width":4,"Height":4,"BuildingTimeH":1},
    {"TypeId":16,"Grade":1,"Type":"BuilderHut","ImageGrade":1,"Width":2,"Height":2}]})";

// A and B train in 20 and 30 s, type 3 at once; A researches its grade 2 in an hour; type 14 is no unit of the
// camps.
const char* const kUnits = R"({"units":[
    {"TypeId":1,"Grade":1,"Type":"Warrior","HousingCost":2,"TrainingTime":20,"TrainingLevel":1,"TrainingCostType":1},
    {"TypeId":1,"Grade":2,"Type":"Warrior","HousingCost":2,"TrainingTime":20,"LabTime":1,"LabLevel":1},
    {"TypeId":2,"Grade":1,"Type":"Archer","HousingCost":1,"TrainingTime":30,"TrainingLevel":1,"TrainingCostType":1},
    {"TypeId":3,"Grade":1,"Type":"Sprite","HousingCost":1,"TrainingTime":0,"TrainingLevel":1,"TrainingCostType":1},
    {"TypeId":14,"Grade":1,"Type":"Ghost","HousingCost":1,"TrainingTime":5,"TrainingLevel":1}]})";

// A takes 2 housing and B takes 1, so the small camp of 4 is full with two of A.
constexpr int kA = 1;
constexpr int kB = 2;

// Negative for a moment already past. The division drops the fraction towards zero, so anything
// less than a second away on either side reads as 0.
int64_t secondsFromNow(const KXTimeStamp& stamp) {
    return (stamp.microseconds() - KXTimeStamp().microseconds()) / 1000000;
}

// Sets up an offline home with a builder's hut and units A and B at grade 1. Types 3 and 14 have
// records but no grade for the player, so a test that trains type 3 must set its grade first.
class TrainingTest : public testsupport::EngineTest {
protected:
    TrainingTest() {
        m_env.write("buildings.json", kBuildings);
        m_env.write("units.json", kUnits);
        // The directory holding the two tables written above is listed before the resources, so
        // these small tables are the ones meant to be found.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        engine::Scene* scene = engine::Scene::create();
        home = hometest::createOfflineHome();
        scene->addChild(home);
        runScene(scene);
        status()->setMaxConstructor(1);
        place(16, 1, 40, 40, "hut");
        status()->setCharacterGrade(kA, 1);
        status()->setCharacterGrade(kB, 1);
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    // The place must be free for the whole footprint given in the table. The result is null when
    // the creator builds another class than Kind, and the callers use it unchecked.
    template <typename Kind = KXStaticObject>
    Kind* place(int type, int grade, int x, int y, const std::string& id) {
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        EXPECT_NE(home->getBaseCampMap()->addStaticObject(building, x, y), 0);
        status()->registerObservedTile(building);
        return dynamic_cast<Kind*>(building);
    }
    // The building is 3 tiles wide and the row is fixed, so two of them need x values at least 3
    // apart; the tests use steps of 4. Each also needs an id of its own.
    KXMercenaryCenter* centre(int x = 10, const std::string& id = "t1") {
        return place<KXMercenaryCenter>(7, 1, x, 10, id);
    }
    // Time passes without frames, so only the checks a case makes run.
    void step(double seconds) { m_clock.advanceSeconds(seconds); }

    coretest::CoreEnvironment m_env;
    KXMainGameLayer* home = nullptr;
};

using Queue = std::vector<std::pair<int, int>>;

// Flattens the queue into pairs of type and count, so that one comparison covers order, grouping
// and length.
Queue queueOf(const KXMercenaryCenter* building) {
    Queue queue;
    for (int i = 0; i < building->getQueueSize(); ++i)
        queue.emplace_back(building->getCharacterFromQueue(i).type, building->getCharacterFromQueue(i).count);
    return queue;
}

TEST_F(TrainingTest, EqualUnitsShareOneQueueEntryInOrderOfFirstAppearance) {
    const struct {
        std::vector<int> submitted;
        Queue expected;
    } cases[] = {
        {{kA, kA}, {{kA, 2}}},
        {{kA, kB, kA}, {{kA, 2}, {kB, 1}}},
        {{kB, kA, kA, kB}, {{kB, 2}, {kA, 2}}},
    };
    int x = 10;
    for (const auto& c : cases) {
        // Each case gets a new building on a new spot, so no queue carries over from the case
        // before.
        KXMercenaryCenter* building = centre(x, "t" + std::to_string(x));
        x += 4;
        for (int type : c.submitted) EXPECT_TRUE(building->submitTraining(type));
        EXPECT_EQ(queueOf(building), c.expected);
        EXPECT_EQ(building->getCharacterFromQueue(9).type, 0) << "past the end an empty entry";
    }
    EXPECT_FALSE(centre(40, "t40")->submitTraining(14)) << "not a unit the player has";
}

TEST_F(TrainingTest, UnitsFinishBackToBackWithoutDriftEvenWhenChecksComeLate) {
    // Room for 40, so the three units of A, 6 housing in all, move in at once and nothing is
    // suspended.
    place<KXArmyCamp>(1, 2, 30, 30, "camp");
    KXMercenaryCenter* building = centre();
    // Taken before the training is added and with the clock standing still, so it equals the start
    // of the first unit.
    const KXTimeStamp t0;
    EXPECT_EQ(building->addTraining(kA, 3), 3);
    step(5);
    EXPECT_EQ(building->getTotalTime(), 55000) << "15 s of the first unit and two more of 20 s";

    step(65);  // t0 + 70: the checks come late
    std::vector<int64_t> stamps;
    // Each call finishes one unit and moves the tile's time to the start of the next. At t0 + 70
    // all three are due, at 20, 40 and 60. The stamps read 20 and 40 because a unit starts when
    // the one before it was due, not when the check ran; the third call empties the queue and ends
    // the loop unrecorded.
    while (building->fireTimeEvent() && building->getQueueSize() > 0)
        stamps.push_back((building->getTileData().time.microseconds() - t0.microseconds()) / 1000000);
    EXPECT_EQ(stamps, (std::vector<int64_t>{20, 40}));
    EXPECT_TRUE(building->isQueueEmpty());
    EXPECT_FALSE(building->hasFlag(KXStaticObject::kFlagTraining));
    EXPECT_EQ(status()->getCharacterCount(kA), 3);
    EXPECT_EQ(building->getHousingSize(), 0);
}

TEST_F(TrainingTest, CancellingTheLastUnitOfTheFrontEntryStartsTheNextNow) {
    KXMercenaryCenter* building = centre();
    building->submitTraining(kA);
    building->submitTraining(kB);
    step(7);
    EXPECT_EQ(building->canCancelCount(kB), 1);
    EXPECT_TRUE(building->cancelTraining(kA));
    EXPECT_EQ(queueOf(building), (Queue{{kB, 1}}));
    // B starts from this moment and does not inherit the 7 s already spent on A. The 2 housing of
    // A are given back as well, leaving B's 1.
    EXPECT_EQ(secondsFromNow(building->getTileData().time), 0);
    EXPECT_EQ(building->getHousingSize(), 1);
    EXPECT_FALSE(building->cancelTraining(kA)) << "none queued";
}

TEST_F(TrainingTest, SuspendedBuildingsResumeByTheirStoredFinishTimesCountingFromTheMomentOfRoom) {
    place<KXArmyCamp>(1, 1, 30, 30, "camp");  // 4 housing: two units of A
    status()->addCharacter(kA);
    status()->addCharacter(kA);
    KXMercenaryCenter* late = centre(10, "late");
    late->submitTraining(kA);
    step(5);
    KXMercenaryCenter* early = centre(14, "early");
    early->submitTraining(kA);
    early->submitTraining(kA);
    // Counted from the start of the test, this building now began at -5 and its first unit is due
    // at 15, while the other's is due at 20. The building that was submitted later therefore has
    // the earlier finish time.
    early->setUpTimeEvent(KXTimeStamp() - 10);  // its unit finishes before the other's
    step(30);
    // At 35 s both units are due but the camp is full. The building with the later finish time is
    // checked first on purpose of the case: order of suspension by call would favour it, order by
    // finish time does not.
    EXPECT_TRUE(late->fireTimeEvent());
    EXPECT_TRUE(early->fireTimeEvent());
    ASSERT_TRUE(late->isSuspend());
    ASSERT_TRUE(early->isSuspend());
    auto* view = static_cast<KXTileTrainView*>(early->getTileView());
    EXPECT_TRUE(view->getBalloon()->isVisible());
    EXPECT_FALSE(view->getProgressBar()->isVisible()) << "the full camps show, not the bar";

    // Frees 2 housing, enough for one of the two waiting units, so the buildings have to agree on
    // whose turn it is.
    status()->removeCharacterFromCamp(kA, 1);
    step(2);
    EXPECT_TRUE(late->fireTimeEvent());
    EXPECT_TRUE(late->isSuspend()) << "the earlier suspension goes first";
    EXPECT_TRUE(early->fireTimeEvent());
    EXPECT_FALSE(early->isSuspend());
    EXPECT_EQ(status()->getCharacterCount(kA), 2);
    // Room was made 2 s ago, yet the difference is 0: the next unit counts from the check that
    // housed the waiting one, not from the removal.
    EXPECT_EQ(secondsFromNow(early->getTileData().time), 0) << "the next unit counts from the moment of room";
    EXPECT_EQ(secondsFromNow(early->calcTrainingTime()), 20);
}

TEST_F(TrainingTest, AnUpgradePausesTheWorkWhichResumesWithItsProgress) {
    KXMercenaryCenter* building = centre();
    auto* lab = place<KXLab>(8, 1, 20, 20, "lab");
    building->submitTraining(kA);
    ASSERT_TRUE(lab->beginResearch(kA));
    step(5);
    building->beginUpGrade();
    EXPECT_FALSE(building->hasFlag(KXStaticObject::kFlagTraining));
    // The upgrade takes an hour and pauses only this building. The laboratory's research runs on
    // meanwhile and has 3605 s behind it when its own upgrade begins.
    step(3600);
    EXPECT_TRUE(building->fireTimeEvent());
    EXPECT_EQ(building->getGrade(), 2);
    EXPECT_TRUE(building->hasFlag(KXStaticObject::kFlagTraining));
    EXPECT_EQ(secondsFromNow(building->calcTrainingTime()), 15) << "5 of its 20 s were done";

    lab->beginUpGrade();
    EXPECT_FALSE(lab->beginResearch(kB)) << "a laboratory being upgraded starts nothing";
    step(3600);
    // Ends the upgrade only. The research comes back with its progress and is 5 s overdue, and it
    // takes the second call below to complete it and raise the unit's grade.
    lab->fireTimeEvent();
    EXPECT_EQ(lab->getGrade(), 2);
    EXPECT_EQ(lab->getResearchType(), kA);
    EXPECT_EQ(secondsFromNow(lab->calcResearchTime()), 3600 - 3605) << "3605 s of its hour were done";
    lab->fireTimeEvent();
    EXPECT_EQ(status()->getCharacterGrade(kA), 2);
    EXPECT_EQ(lab->getResearchType(), 0);
}

TEST_F(TrainingTest, AUnitTrainedInNoTimeShowsAFullBar) {
    status()->setCharacterGrade(3, 1);
    KXMercenaryCenter* building = centre();
    ASSERT_TRUE(building->submitTraining(3));
    // With a training time of 0 there is no share to compute, so the progress has to be given as
    // complete instead of coming from a division by zero.
    EXPECT_EQ(building->getProgressPercentage(), 100.0f);
    building->updateTimeLabel();
    EXPECT_EQ(building->getTileView()->getProgressBar()->getPercentage(), 100.0f);
}

// --- Army camps

TEST_F(TrainingTest, AddingUnitsStopsAtTheFirstOverflowAndTakesOnlyTheCampsUnitTypes) {
    auto* camp = place<KXArmyCamp>(1, 1, 30, 30, "camp");
    // The cases run in order on one camp. Three of A are asked for and two fit, after which the
    // camp is full and B gets nothing.
    const struct {
        int type;
        int asked;
        int added;
    } cases[] = {{kA, 3, 2}, {kB, 1, 0}, {14, 1, 0}, {0, 1, 0}, {-3, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(camp->addUnit(c.type, c.asked), c.added) << c.type;
    // The full camp alone would explain the zeros above. The figure count staying at 2 after these
    // calls shows that types 14 and 0 are turned away on this path too.
    camp->addUnitIgnoreCost(14, 1);
    camp->addUnitIgnoreCost(0, 1);
    EXPECT_EQ(camp->getFigures().size(), 2u);
    EXPECT_EQ(camp->getHousingCount(), 4);
    EXPECT_TRUE(camp->removeUnit(kA));
    EXPECT_FALSE(camp->removeUnit(kB));
    EXPECT_EQ(camp->getFigures().size(), 1u);
}

TEST_F(TrainingTest, TheInnerBlockWidensFromImageGradeSeven) {
    // Grade 1 has image grade 6 and grade 2 has 7, so the two camps lie on either side of the
    // limit.
    EXPECT_EQ(place<KXArmyCamp>(1, 1, 30, 30, "a")->getInvalidSize(), 4);
    EXPECT_EQ(place<KXArmyCamp>(1, 2, 20, 30, "b")->getInvalidSize(), 6);
}

TEST_F(TrainingTest, FiguresOfCampsThreeFourAndFiveTilesWideAlwaysFindWhereToGo) {
    for (int width : {3, 4, 5}) {
        // The camps go to x 28, 34 and 40. They are placed with the table's width of 5 and
        // narrowed only afterwards, so the steps of 6 keep them from overlapping.
        auto* camp = place<KXArmyCamp>(1, 2, 10 + width * 6, 30, "camp" + std::to_string(width));
        camp->setSize(static_cast<int16_t>(width), static_cast<int16_t>(width));
        for (int i = 0; i < 6; ++i) camp->addUnitIgnoreCost(kB, 1);
        // A fixed seed for each width makes the walks repeatable.
        engine::Random::seed(7 + width);
        for (int round = 0; round < 40; ++round) {
            // Real frames are needed here so that the figures move between decisions; the
            // fixture's step() only advances the clock.
            director()->advanceSeconds(1.2);
            camp->wanderStep();
        }
        for (engine::Sprite* figure : camp->getFigures()) {
            // At width 3 a figure may stand up to 154 to either side and up to 248 high, at width
            // 5 up to 250 and 392.
            EXPECT_LE(std::abs(figure->getPositionX()), width * 48.0f + 10.0f) << width;
            EXPECT_LE(figure->getPositionY(), width * 72.0f + 32.0f) << width;
        }
    }
}

}  // namespace
