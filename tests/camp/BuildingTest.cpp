/*
 * Checks how camp buildings are placed, upgraded, cancelled, broken and drawn. Most of the work
 * runs on a live home layer with one builder hut: a test places a cannon, starts an upgrade, steps
 * the time forward and then compares the tile grid, the scheduler, the coins and the hut. Coins
 * start at 0, so a refund can be read straight from the balance. The remaining tests need no home
 * layer and cover the time between label refreshes, the progress percentage, the status texts and
 * the sprite animations.
 */
#include <algorithm>
#include <vector>

#include "CampFixture.h"
#include "HomeTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXBuildingStatus.h"
#include "camp/KXConstructor.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXTileEventScheduler.h"
#include "camp/KXTileView.h"
#include "core/KXResourceData.h"
#include "engine/action/Action.h"
#include "engine/base/Random.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCounter.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "support/SpriteSheets.h"
#include "support/TestImages.h"

using camptest::CampTest;

namespace {

// Builds a stamp that lies the given time after a new default one. The tests compare such stamps
// to the microsecond, so time must stand still between two calls. The cast to int limits the
// offset to about 24 days; the largest case here is two days.
KXTimeStamp inMillis(int64_t milliseconds) {
    KXTimeStamp stamp;
    stamp.add(0, 0, 0, 0, static_cast<int>(milliseconds), 0);
    return stamp;
}

struct NextEventCase {
    int64_t remainingMillis;
    int64_t expectedStepMillis;  // after now; -1: the target itself
};

class NextEventTest : public CampTest, public ::testing::WithParamInterface<NextEventCase> {};

TEST_P(NextEventTest, RefreshesTheLabelOftenEnoughForWhatIsLeft) {
    const NextEventCase& c = GetParam();
    const KXTimeStamp target = inMillis(c.remainingMillis);
    const KXTimeStamp next = KXStaticObject::calcNextEventTime(target);
    // A negative step stands for the target itself: when no time is left there is nothing further
    // to refresh.
    const KXTimeStamp expected = c.expectedStepMillis < 0 ? target : inMillis(c.expectedStepMillis);
    EXPECT_EQ(next.microseconds(), expected.microseconds());
}

// The refresh gets coarser as more time is left. Up to 60 s the step is 100 ms, at 61 s and at 1 h
// 1 min it is one second, at 2 h and at 25 h 25 min one minute, and at 48 h one hour. 60000 and
// 61000 stand on either side of the first change.
INSTANTIATE_TEST_SUITE_P(Remaining, NextEventTest,
                         ::testing::Values(NextEventCase{-5000, -1}, NextEventCase{0, -1}, NextEventCase{59900, 100},
                                           NextEventCase{60000, 100}, NextEventCase{61000, 1000},
                                           NextEventCase{3660000, 1000}, NextEventCase{7200000, 60000},
                                           NextEventCase{91500000, 60000}, NextEventCase{172800000, 3600000}));

// A live home layer with its camp, a builder hut and a player who can pay.
class HomeCampTest : public CampTest {
protected:
    // The home layer must be in a running scene before the camp is used, and the hut comes after
    // the camp because place adds it to that map. The limit of 100000 coins leaves room for the
    // refunds.
    HomeCampTest() {
        engine::Scene* scene = engine::Scene::create();
        home = hometest::createOfflineHome();
        scene->addChild(home);
        runScene(scene);
        camp = home->getBaseCampMap();
        status()->setMaxConstructor(1);
        hut = dynamic_cast<KXConstructor*>(place(camptest::kHut, 1, 30, 30));
        status()->setCoinLimit(100000);
        status()->setCoin(0);
    }
    ~HomeCampTest() override {
        // Balances the retain in counter; a test that asked for no counter leaves the pointer
        // null.
        if (m_upgrades) m_upgrades->release();
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    // Starts counting finished upgrades from this call on, so call it before the action under
    // test. Call it once per test, since the destructor releases the one stored last.
    engine::NotificationCounter* counter() {
        m_upgrades = engine::NotificationCounter::create(KXStaticObject::kUpgradeBuilding);
        m_upgrades->retain();
        return m_upgrades;
    }
    KXStaticObject* place(int type, int grade, int x, int y) {
        KXStaticObject* building = make(type, grade, x, y);
        // addStaticObject returns 0 when the cells are taken, so a failed placement shows up here
        // and not in a later check.
        EXPECT_NE(camp->addStaticObject(building, x, y), 0);
        status()->registerObservedTile(building);
        return building;
    }

    KXMainGameLayer* home = nullptr;
    KXBaseCampMap* camp = nullptr;
    KXConstructor* hut = nullptr;
    engine::NotificationCounter* m_upgrades = nullptr;
};

TEST_F(HomeCampTest, AnUpgradeTakesTheBuilderRunsItsBarAndFinishesOnTheScheduler) {
    KXStaticObject* cannon = place(camptest::kCannon, 1, 7, 7);
    // The cannon covers three by three cells and (7, 7) is its highest corner, so it fills 5 to 7
    // on both axes. The two corners checked must hold the same id.
    EXPECT_EQ(camp->getTileMap()->getTileGID(5, 5), 357);
    EXPECT_EQ(camp->getTileMap()->getTileGID(7, 7), 357);
    EXPECT_EQ(cannon->getPosition(), engine::Point(2400.0f, 3024.0f));
    EXPECT_EQ(camp->addStaticObject(make(camptest::kCannon, 1), 6, 7), 0) << "overlaps the first";
    // At (8, 7) the cannon would cover columns 6 to 8, of which 6 and 7 are its own. Passing its
    // id makes those count as free; passing 0 makes them block the move.
    EXPECT_TRUE(camp->isEmptyForStaticObject(3, 3, {8, 7}, 357)) << "a move over its own cells";
    EXPECT_FALSE(camp->isEmptyForStaticObject(3, 3, {8, 7}, 0));

    engine::NotificationCounter* upgrades = counter();
    cannon->beginUpGrade();
    EXPECT_TRUE(hut->isBusy());
    EXPECT_EQ(hut->getTarget(), cannon);
    EXPECT_TRUE(KXTileEventScheduler::isExist(camp->getScheduler()->getSchedule(), cannon));
    // Half of the two hours the upgrade takes.
    step(3600.0);
    EXPECT_EQ(cannon->getGrade(), 1);
    EXPECT_TRUE(cannon->getTileView()->getProgressBar()->isVisible());
    // The percentage is cut to a whole number, so a last refresh just before the halfway point
    // gives 49 and not 50. The direct call to updateTimeLabel below then brings the bar to exactly
    // 50.
    EXPECT_GE(cannon->getTileView()->getProgressBar()->getPercentage(), 49.0f) << "refreshed every second";
    cannon->updateTimeLabel();
    EXPECT_EQ(cannon->getTileView()->getProgressBar()->getPercentage(), 50.0f);
    // Goes half a second past the end, so that the scheduler finishes the upgrade without a call
    // from the test.
    step(3600.5);
    EXPECT_EQ(cannon->getGrade(), 2);
    EXPECT_FALSE(hut->isBusy());
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(upgrades->count(), 1);
    EXPECT_FALSE(cannon->getTileView()->getProgressBar()->isVisible());
}

TEST_F(HomeCampTest, FinishingAtTheTopGradeChangesNothingAndPostsNothing) {
    KXStaticObject* cannon = place(camptest::kCannon, 3, 7, 7);
    engine::NotificationCounter* upgrades = counter();
    // Calls the finishing step directly, with no upgrade begun, because grade 3 has no next grade
    // to reach.
    cannon->upGrade();
    EXPECT_EQ(cannon->getGrade(), 3);
    EXPECT_EQ(upgrades->count(), 0);
}

struct RefundCase {
    int grade;  // the price of grade + 1 comes back at the cancel percentage
    int refund;
};

class CancelRefundTest : public HomeCampTest, public ::testing::WithParamInterface<RefundCase> {};

TEST_P(CancelRefundTest, GivesBackTheCancelPercentageTruncated) {
    KXStaticObject* cannon = place(camptest::kCannon, GetParam().grade, 7, 7);
    cannon->beginUpGrade();
    cannon->cancelUpgrade();
    // The balance was 0 and beginUpGrade took nothing from it, so what is there now is the refund
    // alone.
    EXPECT_EQ(status()->getCoin(), GetParam().refund);
    EXPECT_FALSE(hut->isBusy());
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
    // Cancelling an upgrade leaves the building on the map, unlike cancelling a construction,
    // which removes it.
    EXPECT_EQ(cannon->getParent(), camp->getTileMap());
}

INSTANTIATE_TEST_SUITE_P(Prices, CancelRefundTest, ::testing::Values(RefundCase{1, 500}, RefundCase{2, 7}));

TEST_F(HomeCampTest, CancellingAConstructionTakesTheBuildingAwayAndFreesItsBuilder) {
    // Grade 0 is a building that is still to be constructed, so its first upgrade is the
    // construction itself.
    KXStaticObject* cannon = place(camptest::kCannon, 0, 7, 7);
    cannon->beginUpGrade();
    ASSERT_TRUE(hut->isBusy());
    cannon->cancelConstruction();
    EXPECT_FALSE(hut->isBusy());
    EXPECT_EQ(camp->getStaticObjectFromTileCoordinate(7, 7, nullptr), nullptr);
    // The cells must be cleared as well, or an invisible building would go on blocking the place.
    EXPECT_EQ(camp->getTileMap()->getTileGID(6, 6), 0);
    EXPECT_EQ(status()->getCoin(), 125);
    // The schedule is searched only when it holds something; an empty one already proves that the
    // cannon is gone from it.
    EXPECT_TRUE(camp->getScheduler()->getSchedule().empty() ||
                !KXTileEventScheduler::isExist(camp->getScheduler()->getSchedule(), cannon));
}

TEST_F(HomeCampTest, TheAnswerToANewBuildingGivesItItsServerIdOrTakesItAway) {
    const struct {
        int status;
        const char* body;
        bool stays;
        const char* id;
        // The coins after the answer. An accepted building takes over the server's balance of 40;
        // a refused one gives back 125, the same refund as a cancelled construction.
        int coin;
    } cases[] = {{200, R"({"building_id":"srv-9","coin":40,"pan":0,"gem":0})", true, "srv-9", 40},
                 {500, R"({"error":"refused"})", false, "", 125}};
    for (const auto& c : cases) {
        // The first round ends with 40 coins, which would otherwise be added to the refund of the
        // second.
        status()->setCoin(0);
        KXStaticObject* cannon = place(camptest::kCannon, 0, 7, 7);
        cannon->beginUpGrade();
        KXApi::ResponseData answer;
        answer.status = c.status;
        answer.body = c.body;
        // The answer is handed over directly, so the result does not depend on a request being
        // sent and returned.
        cannon->receiveResponseForConstruction(nullptr, &answer);
        EXPECT_EQ(camp->getStaticObjectFromTileCoordinate(7, 7, nullptr) == cannon, c.stays) << c.status;
        EXPECT_EQ(status()->getCoin(), c.coin) << c.status;
        if (c.stays) {
            EXPECT_EQ(cannon->getTileID(), c.id);
            // Frees the cells for the next round, which places its cannon on the same spot.
            camp->removeStaticObject(KXTileMap::tileIndex(7, 7));
        }
        // Taking the building off the map does not release the builder, so after the accepted
        // answer the hut is still busy. After the refusal the cancelling has already freed it.
        EXPECT_EQ(hut->isBusy(), c.stays) << c.status;
        // Gives the hut back for the next round; without this the second cannon would find no free
        // builder.
        status()->freeConstructor(cannon);
    }
}

TEST_F(HomeCampTest, ABrokenBuildingShowsItsRuinAndStandsAgainAfterTheRestoreTime) {
    KXStaticObject* cannon = place(camptest::kCannon, 1, 7, 7);
    // Kept from before the break, so the last size check shows that the icon really returns to the
    // standing building.
    const engine::Size standing = cannon->getIcon()->getContentSize();
    cannon->setBrokenStatus();
    EXPECT_TRUE(cannon->hasFlag(KXStaticObject::kFlagBroken));
    EXPECT_FALSE(cannon->isScheduledObject());
    EXPECT_EQ(cannon->getIcon()->getContentSize(), engine::Size(288.0f, 216.0f)) << "Destruction_3.png";
    // 9.9 s is just short of the restore time and 0.2 s more, 10.1 s in total, is just past it.
    step(9.9);
    EXPECT_TRUE(cannon->hasFlag(KXStaticObject::kFlagBroken));
    step(0.2);
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBroken));
    EXPECT_EQ(cannon->getIcon()->getContentSize(), standing);
    EXPECT_FALSE(cannon->getTileView()->getProgressBar()->isVisible());
}

TEST_F(HomeCampTest, WithoutALiveHomeLayerRemovingDoesNothing) {
    KXStaticObject* cannon = place(camptest::kCannon, 1, 7, 7);
    // Without this reference, leaving the scene could free the home layer together with the camp
    // and the cannon that are still read below.
    home->retain();
    home->removeFromParent();
    EXPECT_EQ(KXMainGameLayer::sharedMainGameLayer(), nullptr);
    cannon->removeSelf();
    EXPECT_EQ(camp->getStaticObjectFromTileCoordinate(7, 7, nullptr), cannon);
    // Balances the retain and has to come last, after the final use of the camp and the cannon.
    home->release();
}

// The arguments are the time passed and the whole span. A span of 0 or less counts as finished,
// which also avoids a division by zero. 999 of 1000 is 99.9 and is cut to 99, so the bar is not
// full too early, and a negative time gives 0.
TEST(TileViewProgress, AnEmptyOrNegativeSpanShowsAFullBar) {
    EXPECT_EQ(KXTileView::progressPercent(0, 0), 100.0f);
    EXPECT_EQ(KXTileView::progressPercent(5, -10), 100.0f);
    EXPECT_EQ(KXTileView::progressPercent(999, 1000), 99.0f);
    EXPECT_EQ(KXTileView::progressPercent(-3, 1000), 0.0f);
}

TEST_F(CampTest, AStatusBarWithANextValueShowsTheGainAndAGreenBarRunningToIt) {
    KXBuildingStatus list;
    // The value is 300 of 1000 and the next one 500, so the label shows the gain 500 - 300 = 200
    // and the front bar stands at 30 percent.
    list.addStatus(KXBuildingStatus::kStorageCoin, 300, 1000, 500);
    engine::Sprite* bar = list.createStatusBarAtIndex(0);
    std::vector<std::string> texts;
    std::vector<engine::ProgressTimer*> timers;
    for (engine::Node* child : bar->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) texts.push_back(label->getString());
        if (auto* timer = dynamic_cast<engine::ProgressTimer*>(child)) timers.push_back(timer);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "300 + 200"), texts.end());
    ASSERT_EQ(timers.size(), 2u);
    // The order of the children is not relied on: the green bar is the one with z order 0, and the
    // other lies in front of it.
    engine::ProgressTimer* green = timers[0]->getZOrder() == 0 ? timers[0] : timers[1];
    engine::ProgressTimer* front = green == timers[0] ? timers[1] : timers[0];
    EXPECT_FLOAT_EQ(front->getPercentage(), 30.0f);
    EXPECT_EQ(green->getSprite()->getColor(), (engine::Color3B{0, 255, 0}));
    // The green bar is still moving towards the next value, so the test checks for its running
    // action and not for a percentage.
    EXPECT_EQ(green->numberOfRunningActions(), 1u);
}

TEST(BuildingStatus, HoldsThreeItemsAndWritesWideMaximaWithoutSpaces) {
    KXBuildingStatus list;
    // The fourth item is dropped and does not push out an older one, so index 2 still holds the
    // value 2.
    for (int i = 0; i < 4; ++i) list.addStatus(KXBuildingStatus::kHitpoint, i, 10, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.getStatusAtIndex(2).value, 2);
    // Both 150000 and 100000 have six digits, yet just the larger loses its spaces, so the size of
    // the maximum decides and not its length. A production value shows no maximum, a buff gets a
    // percent sign and the unknown kind 21 gives an empty text.
    const struct {
        KXBuildingStatus::Status status;
        const char* text;
    } cases[] = {{{KXBuildingStatus::kStorageCoin, 1200, 150000, 0}, "1200/150000"},
                 {{KXBuildingStatus::kStorageCoin, 1200, 100000, 0}, "1200 / 100000"},
                 {{KXBuildingStatus::kProductionPan, 40, 0, 0}, "40"},
                 {{KXBuildingStatus::kUnitBuffAttack, 15, 0, 0}, "15%"},
                 {{21, 5, 5, 0}, ""}};
    for (const auto& c : cases) EXPECT_EQ(KXBuildingStatus::valueText(c.status), c.text);
}

}  // namespace

namespace {

// Sheets with a second frame, so the buildings on them animate.
class AnimationTest : public CampTest {
protected:
    // The sheets must be on disk before a building is made from them. The fixed seed makes the
    // random pauses the same in each run, and the destructor removes it so that later tests are
    // not affected.
    AnimationTest() {
        writeSheet("Cannon_1", "Cannon_1_city_1");
        writeSheet("Decos_1", "Statue_1_city_1");
        engine::Random::seed(7);
    }
    ~AnimationTest() override { engine::Random::unseed(); }
    // Writes the list and its image under the same base name, because the list refers to the image
    // by that name. Two frames are the least that can form an animation.
    void writeSheet(const std::string& sheet, const std::string& animation) {
        m_env.write(sheet + ".plist",
                    testsupport::spriteSheetText(sheet + ".png", {animation + "_1.png", animation + "_2.png"}));
        m_env.write(sheet + ".png", testimages::png(16, 8));
    }
    // Puts both buildings straight into a running scene, without a camp map, since their actions
    // advance only there.
    std::pair<KXStaticObject*, KXStaticObject*> placed(int first, int second) {
        engine::Scene* scene = engine::Scene::create();
        KXStaticObject* a = make(first, 1);
        KXStaticObject* b = make(second, 1);
        scene->addChild(a);
        scene->addChild(b);
        runScene(scene);
        return {a, b};
    }
};

TEST_F(AnimationTest, DecorationsLoopOneAnimationWhileOtherBuildingsReArmTheirsAfterEachPlayOrPause) {
    const auto [statue, cannon] = placed(30, camptest::kCannon);
    ASSERT_TRUE(statue->hasAnimationFrame());
    ASSERT_TRUE(cannon->hasAnimationFrame());
    // Kept to compare by address: the decoration must still run this very action after 20 seconds,
    // not a new one of the same kind.
    engine::Action* loop = statue->getIcon()->getActionByTag(KXTileView::kAnimationTag);
    ASSERT_NE(loop, nullptr);
    bool cannonReArmed = false;
    engine::Action* cannonAction = cannon->getIcon()->getActionByTag(KXTileView::kAnimationTag);
    for (int second = 0; second < 20; ++second) {
        step(1.0);
        EXPECT_EQ(statue->getIcon()->getActionByTag(KXTileView::kAnimationTag), loop);
        engine::Action* now = cannon->getIcon()->getActionByTag(KXTileView::kAnimationTag);
        ASSERT_NE(now, nullptr) << "the chain always holds the next play or pause";
        // Stays true once the action has changed, so one replacement within the 20 seconds is
        // enough, whenever the random pause ends.
        cannonReArmed = cannonReArmed || now != cannonAction;
    }
    EXPECT_TRUE(cannonReArmed);
}

}  // namespace
