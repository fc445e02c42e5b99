// The home scene against the local game server: the load sequence over the signed road, then a building finished
// with gems and an upgrade cancelled through their menu actions and the confirmations, a storage upgraded from its
// panel and a visit of another player's camp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Hero/HeroDataManager.h"
#include "HomeServerFixture.h"
#include "ServerGame.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXEditedTile.h"
#include "camp/KXFortress.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXOthersMap.h"
#include "camp/KXResourceGenerator.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileGeneratorView.h"
#include "camp/KXTileMap.h"
#include "camp/KXTileMenuView.h"
#include "camp/KXUIInfoLayer.h"
#include "camp/KXWall.h"
#include "camp/KXWallEditedTile.h"
#include "camp/KXWeeds.h"
#include "core/KXApi.h"
#include "core/KXApiUser.h"
#include "core/KXGameParameter.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCounter.h"
#include "engine/storage/UserDefault.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUIBattleHistory.h"
#include "shell/LayoutLoader.h"
#include "support/TempDir.h"

namespace {

// Adds a lookup and a popup confirmation to the shared fixture. The tests here share one pattern:
// trigger an action through a building's menu or the map, step frames until the local server has
// logged the request or the object has changed, then compare the player's status with the
// fixture's numbers.
class HomeAgainstServerTest : public servertest::HomeServerFixture {
protected:
    // Walks the camp's buildings for a matching ID and returns null when none matches. Tests also
    // use that null as proof that a building has left the map, so keep it a plain result rather
    // than a failure.
    static KXStaticObject* building(const std::string& id) {
        for (const auto& [index, object] : home()->getBaseCampMap()->getBuildings()) {
            if (object->getTileID() == id) return object;
        }
        return nullptr;
    }
    // Presses OK on the popup on top, which must be a message layer. A failed ASSERT leaves this
    // helper but not the calling test, which then runs on to its own waits.
    void confirm() {
        auto* popup = dynamic_cast<KXMessageLayer*>(top());
        ASSERT_NE(popup, nullptr);
        popup->onOK(nullptr);
    }
};

TEST_F(HomeAgainstServerTest, TheHomeSceneLoadsThePlayersDataAndItsFollowUps) {
    director()->replaceScene(KXMainGameLayer::createSceneFromOpening());
    // The order of the conditions matters: home() can be null while scenes change, so it is tested
    // before it is used. A pending count of zero means the follow-up requests checked below have
    // been answered too.
    ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }));
    EXPECT_EQ(home()->getUserName(), "Mira");
    EXPECT_TRUE(served("GET /user/history 200"));
    EXPECT_TRUE(served("GET /banner 200"));
    EXPECT_TRUE(served("GET /raidboss/log 200")) << "the user data names a raid event";
    EXPECT_NE(dynamic_cast<KXUIBattleHistory*>(top()), nullptr) << "after the login the attacks are reported first";
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
}

TEST_F(HomeAgainstServerTest, AConstructionFinishedWithGemsTakesTheServersTotals) {
    enterHome();
    KXStaticObject* cannon = building("cannon-1");
    ASSERT_NE(cannon, nullptr);
    ASSERT_TRUE(cannon->hasFlag(KXStaticObject::kFlagBuilding)) << "the user data has it under construction";
    // The grade is read before finishing, because a building under construction still carries its
    // old grade and gains the new one on completion.
    const int grade = cannon->getGrade();
    cannon->menuEventHandler(KXStaticObject::kMenuInstantUpgrade);
    confirm();
    // The lambda captures by reference because it looks at the local cannon. The request is
    // checked after this wait, so the flag must not fall before the server has answered.
    ASSERT_TRUE(stepUntil([&] { return !cannon->hasFlag(KXStaticObject::kFlagBuilding); }));
    EXPECT_TRUE(served("POST /build/complete 200"));
    EXPECT_EQ(cannon->getGrade(), grade + 1);
    EXPECT_EQ(status()->getGem(), 230);
    EXPECT_EQ(status()->getCoin(), 1800);
    EXPECT_EQ(status()->getPan(), 1500);
}

TEST_F(HomeAgainstServerTest, ACancelledUpgradeRefundsPartOfItsCost) {
    enterHome();
    KXStaticObject* tower = building("archer-1");
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(tower->hasFlag(KXStaticObject::kFlagBuilding));
    // The cost belongs to the grade being built, one above the current one, since the tower keeps
    // its old grade until the work ends. The same record also says which resource was paid.
    const KXGameParameter::BuildingData* next = tower->getBuildingData(tower->getGrade() + 1);
    ASSERT_NE(next, nullptr);
    const int before = status()->getResource(next->BuildingCostType);
    tower->menuEventHandler(KXStaticObject::kMenuCancelUpgrade);
    confirm();
    // Multiplying before dividing keeps the percentage in integer arithmetic: a cost of 75 at 50
    // percent gives 3750 / 100 = 37, whereas 50 / 100 first would give 0. The fraction is dropped.
    const int refund = next->BuildingCost * KXGameParameter::sharedParameter()->getCancelBuildingPercent() / 100;
    // The refund and the cleared flag are checked without stepping a frame, so the cancel must
    // change the local state at once. The request is awaited afterwards.
    EXPECT_EQ(status()->getResource(next->BuildingCostType), before + refund);
    EXPECT_FALSE(tower->hasFlag(KXStaticObject::kFlagBuilding));
    ASSERT_TRUE(stepUntil([&] { return served("POST /build/cancel 200"); }));
}

TEST_F(HomeAgainstServerTest, AFullGeneratorCollectedByATapTellsTheServerAndRefreshesTheHeader) {
    enterHome();
    auto* generator = dynamic_cast<KXResourceGenerator*>(building("pan-gen"));
    ASSERT_NE(generator, nullptr);
    // Readiness is awaited, not asserted straight away, because it may take some frames after the
    // load before the generator reports it.
    ASSERT_TRUE(stepUntil([&] { return generator->isReady(); })) << "the user data reports it full";
    EXPECT_TRUE(generator->isFullCapacity());
    EXPECT_NE(generator->getIcon()->getChildByTag(KXTileGeneratorView::kBubbleTag), nullptr);
    const int before = status()->getPan();
    // The counter must exist before the tap, or the status update posted by the collection would
    // be missed. The retain is paired with the release after the count is read.
    engine::NotificationCounter* updates = engine::NotificationCounter::create(KXUserStatus::kUpdateStatus);
    updates->retain();
    KXBaseCampMap* camp = home()->getBaseCampMap();
    // This is the call that selects a building for moving. On a ready generator it collects
    // instead, which is why the mode must still be the default one afterwards.
    camp->setMovingMode(generator->getTileX(), generator->getTileY(), false);
    EXPECT_EQ(camp->getMode(), KXBaseCampMap::kModeDefault) << "the tap collects instead of opening the menu";
    EXPECT_FALSE(generator->isReady());
    // The pan arrives before the server has confirmed anything; the request is awaited at the end
    // of the test.
    EXPECT_EQ(status()->getPan(), before + 2000);
    EXPECT_GE(updates->count(), 1);
    updates->release();
    ASSERT_TRUE(stepUntil([&] { return served("POST /plant/get 200"); }));
}

TEST_F(HomeAgainstServerTest, TheFortressAsksTheGuildForUnits) {
    enterHome();
    auto* fortress = dynamic_cast<KXFortress*>(building("fortress"));
    ASSERT_NE(fortress, nullptr);
    EXPECT_EQ(fortress->getMenuFlag(), 15) << "the user data puts the player in a guild";
    fortress->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    ASSERT_TRUE(stepUntil([&] { return served("POST /guild/guild-7/request_donate 200"); }));
    // The server logging its answer does not mean the client has handled it. Waiting for the
    // connection to end as well keeps the checks below from running too early.
    ASSERT_TRUE(stepUntil([&] { return !home()->isConnecting(); }));
    // The default of 0 stands for a missing key, so a value above it shows that the request time
    // was stored.
    EXPECT_GT(engine::UserDefault::getInstance()->getIntegerForKey(KXFortress::kLastRequestTimeKey, 0), 0);
    EXPECT_FALSE(KXFortress::isEnableSendRequest());
}

TEST_F(HomeAgainstServerTest, AnInjuredHeroIsHealedForGems) {
    enterHome();
    auto* camp = dynamic_cast<KXHeroCamp*>(building("hero-camp-1"));
    ASSERT_NE(camp, nullptr);
    ASSERT_NE(camp->getHero(), nullptr);
    // The hero has to start out injured; otherwise the recovery check at the end would pass
    // without any healing.
    ASSERT_FALSE(camp->getHero()->isRecovered());
    camp->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    confirm();
    ASSERT_TRUE(stepUntil([&] { return served("POST /hero/heal 200"); }));
    // As with the guild request, the answer must have been handled, not just sent, before the hero
    // and the gems are compared.
    ASSERT_TRUE(stepUntil([&] { return !home()->isConnecting(); }));
    EXPECT_TRUE(camp->getHero()->isRecovered());
    EXPECT_EQ(status()->getGem(), 240);
}

// Placing, moving, a wall line turned and moved, weeds cleared: each request answered by the server's fixtures.
TEST_F(HomeAgainstServerTest, PlacingAndEditingTheCampReachTheServer) {
    enterHome();
    KXBaseCampMap* camp = home()->getBaseCampMap();
    // Both builders are busy in the user data; one construction is finished with gems to free one.
    building("cannon-1")->menuEventHandler(KXStaticObject::kMenuInstantUpgrade);
    confirm();
    // Placing needs a free builder, so the test goes on once the finished construction has
    // released one.
    ASSERT_TRUE(stepUntil([] { return status()->hasSleepingConstructor(); }));

    const KXTileCoord spot = camp->findClosestEmptyTile(1, 1);
    camp->setSettingMode(11, spot);
    camp->getSettingTile()->pushOKMenu(nullptr);
    // The new wall is found by its tile because it has no server ID yet. It stands on the map as
    // soon as OK is pushed, and the wait below sees its ID change to the one in the server's
    // answer.
    KXStaticObject* wall = camp->getStaticObjectFromTileCoordinate(spot, nullptr);
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(stepUntil([&] { return wall->getTileID() == "srv-new-1"; }));
    EXPECT_TRUE(served("POST /build/new 200"));
    // Leaves the placing mode so that the next building can be picked for moving.
    camp->setDefaultMode();

    KXStaticObject* cannon = building("cannon-2");
    ASSERT_NE(cannon, nullptr);
    camp->setMovingMode(cannon->getTileX(), cannon->getTileY(), false);
    // An empty tile is looked up rather than fixed, so the drop does not collide with something in
    // the player's camp. The sequence is pick, set the tile, drop, then return to the default
    // mode.
    const KXTileCoord free = camp->findClosestEmptyTile(3, 3);
    camp->getEditedTile()->updateTileCoord(free.x, free.y);
    ASSERT_TRUE(camp->getEditedTile()->tryMove());
    camp->setDefaultMode();
    ASSERT_TRUE(stepUntil([&] { return served("POST /build/move 200"); }));
    EXPECT_EQ(cannon->getTileX(), free.x);

    auto* origin = dynamic_cast<KXWall*>(building("wall-22-33"));
    ASSERT_NE(origin, nullptr);
    // Gathers the walls in line with this one into the wall edit tile, with this wall as the
    // origin of the turn.
    origin->selectLine(camp);
    ASSERT_EQ(camp->getWallEditedTile()->getWalls().size(), 5u);
    camp->rotateWall();
    ASSERT_TRUE(camp->getWallEditedTile()->tryMove()) << "turned about its origin, dropped in place";
    camp->setDefaultMode();
    ASSERT_TRUE(stepUntil([&] { return served("POST /build/bulk_move 200"); }));
    // The turn swaps the axes around the origin at (22, 33). This wall lay at (24, 33), an offset
    // of (2, 0), which becomes (0, 2) and puts it at (22, 35).
    EXPECT_EQ(building("wall-24-33")->getTileY(), 35);
    EXPECT_EQ(building("wall-24-33")->getTileX(), 22);

    auto* weeds = dynamic_cast<KXWeeds*>(building("weed-0"));
    ASSERT_NE(weeds, nullptr);
    const int coin = status()->getCoin();
    weeds->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    // Both conditions are needed: the first shows that the server answered, the second that the
    // weeds have no request outstanding, so the reward can be read.
    ASSERT_TRUE(stepUntil([&] { return served("DELETE /weeds/weed-0 200") && weeds->getPendingRequest() == -1; }));
    EXPECT_EQ(weeds->getRewardAmount(), 100);
    // The weeds stay on the map for some frames after the answer, so their removal gets a wait of
    // its own. The weeds pointer is not used after this point.
    EXPECT_TRUE(stepUntil([&] { return building("weed-0") == nullptr; }, 200));
    // Clearing costs 100 coins and the reward is 100, so the balance ends where it began.
    EXPECT_EQ(status()->getCoin(), coin - 100 + 100);
}

}  // namespace

// A storage upgraded from its tap, menu row and upgrade panel, finished with gems; then a visit of another
// player's camp and the way back home, and a visit the server refuses.
class CampUpgradeAndVisitTest : public HomeAgainstServerTest {
protected:
    // Taps through the touch dispatcher, so the map's own picking chooses the building. Beginning
    // and ending at the same point makes it a tap, not a drag.
    static void tapBuilding(const KXStaticObject* target) {
        KXBaseCampMap* camp = home()->getBaseCampMap();
        // A lambda because the world position is needed twice, before and after the scroll. For a
        // building at (900, 200) the camp moves by (-260, 160), which brings it to (640, 360).
        const auto where = [&] {
            return camp->getTileMap()->convertToWorldSpace(
                camp->getTileMap()->getPositionAt(target->getTileX(), target->getTileY()));
        };
        // The camp scrolls the building into the middle of the window first.
        camp->setPosition(camp->getPosition() + engine::Point(640.0f, 360.0f) - where());
        // Measured again after the scroll, so the touch lands where the building really is.
        const engine::Point point = where();
        int id = 1;
        float x = point.x;
        float y = point.y;
        engine::TouchDispatcher::getInstance()->touchesBegan(1, &id, &x, &y);
        engine::TouchDispatcher::getInstance()->touchesEnded(1, &id, &x, &y);
    }
    // Finds the visit layer among the running scene's children. It returns null at home and while
    // no scene runs, so waits can poll it during a scene change.
    static KXOthersMapLayer* visiting() {
        engine::Scene* running = director()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* layer = dynamic_cast<KXOthersMapLayer*>(child)) return layer;
        return nullptr;
    }
};

TEST_F(CampUpgradeAndVisitTest, AStorageIsUpgradedFromItsPanelThenAnotherCampIsVisited) {
    enterHome();
    KXStaticObject* cannon = building("cannon-1");
    ASSERT_NE(cannon, nullptr);
    cannon->menuEventHandler(KXStaticObject::kMenuInstantUpgrade);
    confirm();
    ASSERT_TRUE(stepUntil([&] { return !cannon->hasFlag(KXStaticObject::kFlagBuilding); })) << "a builder is free";

    KXStaticObject* storage = building("pan-store");
    ASSERT_NE(storage, nullptr);
    // Gives the player enough to pay for the upgrade and the instant finish. These are local
    // values, and the server's totals replace them later.
    status()->setPan(5000);
    status()->setGem(5000);
    tapBuilding(storage);
    step();
    ASSERT_EQ(home()->getBaseCampMap()->getEditedTile()->getTarget(), storage) << "the tap picks the storage";
    KXTileMenuView* row = home()->getTileMenuView();
    ASSERT_TRUE(row && row->isOpen()) << "the tap opens the storage's menu row";
    ASSERT_EQ(row->getBuilding(), storage);
    auto* upgradeItem = dynamic_cast<engine::MenuItem*>(row->getMenu()->getChildByTag(KXStaticObject::kMenuUpgrade));
    ASSERT_NE(upgradeItem, nullptr);
    upgradeItem->activate();
    auto* panel = dynamic_cast<KXUIGradeUpLayer*>(top());
    ASSERT_NE(panel, nullptr);
    auto* upgradeButton = dynamic_cast<engine::MenuItem*>(panel->getMenuItemByTag(KXUIGradeUpLayer::kUpgradeButtonTag));
    ASSERT_NE(upgradeButton, nullptr);
    upgradeButton->activate();
    // The cost of grade 3, the grade being built, is taken when the button is pressed, before the
    // request is answered.
    EXPECT_EQ(status()->getPan(), 5000 - storage->getBuildingData(3)->BuildingCost);
    ASSERT_TRUE(stepUntil([&] { return served("POST /build/upgrade 200"); }));
    const bool dispatched = std::any_of(status()->getConstructors().begin(), status()->getConstructors().end(),
                                        [&](KXCampBuilder* hut) { return hut->getTarget() == storage; });
    EXPECT_TRUE(dispatched) << "a builder works on the storage";

    storage->menuEventHandler(KXStaticObject::kMenuInstantUpgrade);
    confirm();
    // Waits for the grade and the flag together, so the storage is both upgraded and no longer
    // under construction before the totals are read.
    ASSERT_TRUE(
        stepUntil([&] { return storage->getGrade() == 3 && !storage->hasFlag(KXStaticObject::kFlagBuilding); }));
    EXPECT_EQ(status()->getGem(), 230) << "the server's totals";

    KXOthersMapLayer::replaceScene("rival-7");
    // The layer exists before the visited player's data has arrived. Filled army camps show that
    // the camp has been built from the answer.
    ASSERT_TRUE(stepUntil([] { return visiting() && !visiting()->getOthersMap()->getArmyCamps().empty(); }));
    EXPECT_TRUE(served("GET /user/rival-7 200"));
    EXPECT_EQ(home(), nullptr);
    EXPECT_EQ(status()->getGuildData().name, "Night Owls") << "the fortress shows the visited guild";
    visiting()->backToMainLayer();
    ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }));
    EXPECT_NE(status()->getGuildData().name, "Night Owls") << "the next user data restores the player's own";

    // Closes what the home screen opened after its reload, before the next visit replaces the
    // scene.
    home()->getUIManager()->clearUI(false);
    KXOthersMapLayer::replaceScene("nobody");
    // Seeing the visit layer first proves that the old home is gone. Without this step the next
    // wait could be met by the home screen being left, and the automatic return after the refusal
    // would go untested.
    ASSERT_TRUE(stepUntil([] { return visiting() != nullptr; }));
    ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded(); }));
    EXPECT_TRUE(served("GET /user/nobody 403"));
}

// The castle's upgrade costs far more coin than the player has: a tap on the panel's button must say so.
TEST_F(CampUpgradeAndVisitTest, TappingAnUpgradeThePlayerCannotPayOpensThePopupThatSaysWhy) {
    enterHome();
    KXStaticObject* castle = building("castle");
    ASSERT_NE(castle, nullptr);
    // Guards the premise: if the fixture's coins ever covered the cost, the popup expected below
    // would have no reason to open.
    ASSERT_GT(castle->getBuildingData(castle->getGrade() + 1)->BuildingCost, status()->getCoin());
    castle->menuEventHandler(KXStaticObject::kMenuUpgrade);
    auto* panel = dynamic_cast<KXUIGradeUpLayer*>(top());
    ASSERT_NE(panel, nullptr);
    // Lets a frame pass before the button's position is read for the touch.
    step();
    engine::Node* button = panel->getMenuItemByTag(KXUIGradeUpLayer::kUpgradeButtonTag);
    ASSERT_NE(button, nullptr);
    // The button's centre in its own coordinates, converted to world space because the touch is
    // given for the whole window.
    const engine::Point centre = button->convertToWorldSpace(
        engine::Point(button->getContentSize().width / 2.0f, button->getContentSize().height / 2.0f));
    int id = 1;
    float x = centre.x;
    // The view takes touches with y counted from the top, while world space counts from the bottom
    // of the 720-high window: a centre at y 200 is touched at 520.
    float y = 720.0f - centre.y;
    // Goes through the view rather than calling activate(), so the panel must really receive the
    // touch for the popup to open.
    director()->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
    director()->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    step();
    EXPECT_NE(popup(), nullptr) << "the popup for the missing coin or the busy builders";
    EXPECT_EQ(status()->getCoin(), 1800);
}
