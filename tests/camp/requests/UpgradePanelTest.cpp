// The information and upgrade panels of a placed building, against the loopback game server.
#include <gtest/gtest.h>

#include <string>

#include "../HomeTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXFortress.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXUIInfoLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "support/LoopbackRoad.h"
#include "support/MasterDataScope.h"

using testsupport::CannedResponse;

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr int kTraining = 7;
constexpr int kCannon = 9;
constexpr int kWall = 11;
constexpr int kFortress = 15;

// Uses KXRootScene as the running scene because refusals can appear as a toast, which is looked up
// among that scene's children. Panels and popups are read from the top of the home layer's UI
// manager instead.
class UpgradePanelTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        // Put in place before the home is built and reset only after the director is destroyed, so
        // the master data outlasts the scene that uses it.
        m_data = std::make_unique<testsupport::MasterDataScope>(std::vector<std::string>{"upgrade"});
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        scene = KXRootScene::create();
        home = hometest::createOfflineHome();
        scene->addChild(home);
        engine::Director::getInstance()->runWithScene(scene);
        stepFrame();
        KXGameParameter::sharedParameter()->loadCastleData(1);
        // With a single constructor, one running upgrade is enough to make the builder busy. The
        // tests with a "busy" building depend on this.
        status()->setMaxConstructor(1);
        status()->setCoinLimit(100000);
        status()->setPanLimit(100000);
        hut = add(16, 1, 40, 40, "hut");
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        m_data.reset();
        LoopbackRoadFixture::TearDown();
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    KXStaticObject* add(int type, int grade, int x, int y, const std::string& id) {
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        home->getBaseCampMap()->addStaticObject(building, x, y);
        status()->registerObservedTile(building);
        return building;
    }
    // Goes through the building's own menu event, as a player would, and takes whatever layer ends
    // up on top. The result is null if that layer is not an upgrade panel.
    KXUIGradeUpLayer* openUpgrade(KXStaticObject* building) {
        building->menuEventHandler(KXStaticObject::kMenuUpgrade);
        return dynamic_cast<KXUIGradeUpLayer*>(home->getUIManager()->getTopUILayer());
    }
    // An absent popup or title gives an empty string, so a test fails on a readable mismatch
    // instead of a null pointer.
    std::string topTitle() {
        auto* popup = dynamic_cast<KXMessageLayer*>(home->getUIManager()->getTopUILayer());
        return popup && popup->getTitle() ? popup->getTitle()->getString() : std::string();
    }
    static std::string text(const char* key) { return KXLocalizedString::get(key); }

    std::unique_ptr<testsupport::MasterDataScope> m_data;
    KXRootScene* scene = nullptr;
    KXMainGameLayer* home = nullptr;
    KXStaticObject* hut = nullptr;
};

TEST_F(UpgradePanelTest, TheButtonChecksStoryCastleResourcesAndBuildersAndSendsNothingWhenRefused) {
    KXStaticObject* cannon = add(kCannon, 1, 10, 10, "cannon");
    KXStaticObject* high = add(kCannon, 2, 20, 10, "high");
    // Serves only to occupy the constructor in the case that needs it.
    KXStaticObject* busy = add(kWall, 1, 30, 10, "busy");

    KXUIGradeUpLayer* grey = openUpgrade(high);
    ASSERT_NE(grey, nullptr);
    auto* button = dynamic_cast<engine::MenuItem*>(grey->getMenuItemByTag(KXUIGradeUpLayer::kUpgradeButtonTag));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getColor(), (engine::Color3B{166, 166, 166})) << "castle level 5 is needed";
    // The grey button still reacts: activating it explains the refusal in a toast on the root
    // scene rather than in a popup.
    button->activate();
    auto* toast = dynamic_cast<engine::LabelTTF*>(scene->getChildByTag(KXRootScene::kToastTag));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getString(),
              KXLocalizedString::replaceWithNumber(text("UI_PURCHASEITEM_ALERT_UPGRADETH_UNLOCK"), 5));

    // The cannon's upgrade costs 1000 coins. The story case has 5000 and an idle builder, so only
    // the lock can refuse it. The last case lacks both coins and a builder and expects the builder
    // title, which fixes the order: the builder is checked before the resources.
    const struct {
        const char* name;
        int coin;
        bool builderBusy;
        bool storyLocked;
        std::string title;
    } cases[] = {
        {"story lock", 5000, false, true, text("UI_UNLOCK_TITLE_STORY")},
        {"missing coin, idle builder", 10, false, false,
         KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"), KXResourceData::kCoin)},
        {"missing coin, no builder", 10, true, false, text("UI_BUILDERBUSY_TITLE_BUILDERBUSY")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both helpers read the top layer, so the panel and popup of the previous case have to go
        // first.
        home->getUIManager()->clearUI(false);
        status()->setCoin(c.coin);
        // The lock names type 9 at grade 2, the grade the cannon would reach and not the one it
        // has. The other cases pass an empty list, which lifts the lock again.
        engine::Array* locks = KXJson::parseJsonToArray(c.storyLocked ? R"([{"typeId":"9","grade":"2"}])" : "[]");
        KXGameParameter::sharedParameter()->setLockedUnitsAndBuildingsInfo(nullptr, locks);
        if (c.builderBusy) busy->beginUpGrade();
        KXUIGradeUpLayer* panel = openUpgrade(cannon);
        ASSERT_NE(panel, nullptr);
        panel->pushUpgrade(nullptr);
        EXPECT_EQ(topTitle(), c.title);
        EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
        // Gives the constructor back, so that a case placed after this one starts with an idle
        // builder.
        if (c.builderBusy) busy->cancelUpgrade();
    }
    stepFrame();
    EXPECT_EQ(gameServer.requestCount(), 0u);
}

TEST_F(UpgradePanelTest, AnUpgradeWithTimeSelectsTheBuildingAgainAndOneWithoutTimeDoesNot) {
    status()->setCoin(5000);
    // The wall upgrades without time and leaves the map in its default mode; the cannon takes time
    // and ends in moving mode. The wall goes first because a running cannon upgrade would still
    // hold the only constructor when the wall's turn came.
    const struct {
        int type;
        int mode;
    } cases[] = {{kWall, KXBaseCampMap::kModeDefault}, {kCannon, KXBaseCampMap::kModeMoving}};
    std::size_t sent = 0;
    int x = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        gameServer.enqueue(CannedResponse::ok("{}"));
        KXStaticObject* building = add(c.type, 1, x, 10, "b" + std::to_string(x));
        // Moves the next building to a free spot and also makes its id differ: b10, then b20.
        x += 10;
        openUpgrade(building)->pushUpgrade(nullptr);
        EXPECT_EQ(home->getBaseCampMap()->getMode(), c.mode);
        EXPECT_EQ(home->getUIManager()->size(), 0u) << "the panels close";
        EXPECT_TRUE(building->hasFlag(KXStaticObject::kFlagBuilding));
        // The mode, the closed panels and the flag are checked right after the push, while the
        // request reaches the server only as frames are stepped.
        ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == sent + 1; }));
        ++sent;
        EXPECT_EQ(gameServer.requests().back().uri, "/build/upgrade");
        // Clears the mode set by this case, so the next one is judged on its own.
        home->getBaseCampMap()->setDefaultMode();
    }
    // The answers are empty objects without totals, so the device has subtracted the prices
    // itself: 50 for the wall and 1000 for the cannon, leaving 3950.
    EXPECT_EQ(status()->getCoin(), 5000 - 50 - 1000);
}

TEST_F(UpgradePanelTest, FinishingTheShortestConstructionStartsTheUpgradeWhenTheBuilderIsFree) {
    status()->setCoin(5000);
    status()->setGem(1000);
    KXStaticObject* busy = add(kCannon, 1, 30, 10, "busy");
    busy->beginUpGrade();
    KXStaticObject* cannon = add(kCannon, 1, 10, 10, "cannon");
    KXUIGradeUpLayer* panel = openUpgrade(cannon);
    // The test calls the panel again after popups have opened and panels may have closed, so it
    // holds its own reference until the release at the end.
    panel->retain();
    panel->pushUpgrade(nullptr);
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding)) << "the finish-now popup asks first";

    // Answers are served in the order they are queued: the first belongs to the finish of the busy
    // cannon, the second to the upgrade that follows.
    gameServer.enqueue(CannedResponse::ok(R"({"coin":5000,"pan":0,"gem":900})"));
    gameServer.enqueue(CannedResponse::ok("{}"));
    // Calls the handler directly instead of pressing the button of the finish-now popup.
    panel->finishConstructionAndUpgrade(nullptr);
    ASSERT_TRUE(stepUntil([&] { return busy->getGrade() == 2; }));
    const double freed = elapsedSeconds();
    ASSERT_TRUE(stepUntil([&] { return cannon->hasFlag(KXStaticObject::kFlagBuilding); }));
    // The waiting upgrade has to start within 0.1 seconds of the builder becoming free, plus one
    // frame at 60 per second, so about 0.117 seconds in all.
    EXPECT_LE(elapsedSeconds() - freed, 0.1 + 1.0 / 60.0);
    // The flag is set on the device before the upgrade request has to reach the server, so the
    // second request needs its own wait.
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 2u; }));
    EXPECT_EQ(gameServer.requests()[0].uri, "/build/complete");
    EXPECT_EQ(gameServer.requests()[1].uri, "/build/upgrade");
    // The finish sets the coins to the server's 5000, then the cannon's 1000 are taken off.
    EXPECT_EQ(status()->getCoin(), 4000);
    panel->release();
}

TEST_F(UpgradePanelTest, ADeferredUpgradeChecksThePriceAgainWhenTheBuilderIsFree) {
    status()->setCoin(5000);
    status()->setGem(1000);
    KXStaticObject* busy = add(kCannon, 1, 30, 10, "busy");
    busy->beginUpGrade();
    KXStaticObject* cannon = add(kCannon, 1, 10, 10, "cannon");
    KXUIGradeUpLayer* panel = openUpgrade(cannon);
    panel->retain();
    // Finishing the busy cannon drops the coins from 5000 to 300, under the 1000 needed. The
    // upgrade was affordable when it was put off but no longer is when the builder comes free.
    gameServer.enqueue(CannedResponse::ok(R"({"coin":300,"pan":0,"gem":900})"));
    panel->finishConstructionAndUpgrade(nullptr);
    ASSERT_TRUE(stepUntil([&] { return busy->getGrade() == 2; }));
    // Waits well past the 0.1 seconds a deferred start may take, so a missing flag means it was
    // refused and not merely late.
    stepUntil([] { return false; }, 0.3);
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(topTitle(),
              KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"), KXResourceData::kCoin));
    EXPECT_EQ(gameServer.requestCount(), 1u) << "no upgrade request";
    panel->release();
}

TEST_F(UpgradePanelTest, MissingResourcesBoughtWithGemsStartTheUpgradeWithTheServersTotals) {
    status()->setCoin(10);
    status()->setGem(1000);
    KXStaticObject* cannon = add(kCannon, 1, 10, 10, "cannon");
    KXUIGradeUpLayer* panel = openUpgrade(cannon);
    // With 10 coins against a price of 1000 this leads to the offer to buy the rest; the handler
    // called below stands for accepting it.
    panel->pushUpgrade(nullptr);
    gameServer.enqueue(CannedResponse::ok(R"({"coin":10,"pan":0,"gem":900})"));
    panel->buyResourceUsingGemAndUpgrade(nullptr);
    // Unlike a plain upgrade, the flag is awaited here, since buying and upgrading travel in one
    // request.
    ASSERT_TRUE(stepUntil([&] { return cannon->hasFlag(KXStaticObject::kFlagBuilding); }));
    EXPECT_EQ(gameServer.requests().back().uri, "/build/buy_resource_and_upgrade");
    EXPECT_EQ(status()->getGem(), 900);
    // Taking the price off as well would give 10 - 1000 = -990.
    EXPECT_EQ(status()->getCoin(), 10) << "nothing is subtracted on the device on this road";
    EXPECT_FALSE(home->isConnecting());
}

TEST_F(UpgradePanelTest, ATrainingBuildingShowsTheUnitItsNextGradeUnlocksIfAny) {
    // In this data set the step from grade 1 to 2 unlocks a unit and the step from 2 to 3 does
    // not, so the unlock node must be missing the second time.
    for (const auto& [grade, shown] : {std::pair{1, true}, std::pair{2, false}}) {
        KXStaticObject* training = add(kTraining, grade, 10 + grade * 5, 20, "t" + std::to_string(grade));
        KXUIGradeUpLayer* panel = openUpgrade(training);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getChildByTag(KXUIGradeUpLayer::kUnlockTag) != nullptr, shown) << grade;
        home->getUIManager()->clearUI(false);
    }
}

TEST_F(UpgradePanelTest, AFortressPanelShowsAtOnceUnlessItsUnitsChanged) {
    auto* fortress = add(kFortress, 1, 20, 20, "fortress");
    // Sets the starting point in which the units count as known, so the info panel has its content
    // as soon as it opens.
    status()->checkNeedUpdateFortress(-1);
    fortress->menuEventHandler(KXStaticObject::kMenuInfo);
    auto* known = dynamic_cast<KXUIInfoLayer*>(home->getUIManager()->getTopUILayer());
    ASSERT_NE(known, nullptr);
    EXPECT_NE(known->getInfoNode(), nullptr);
    home->getUIManager()->clearUI(false);

    // A changed number marks the units as outdated. The mark stays until an answer has been
    // applied, and while it is set the panel opens empty and asks the server.
    ASSERT_TRUE(status()->checkNeedUpdateFortress(3));
    gameServer.enqueue(CannedResponse::ok(R"({"fortress":[{"type_id":1,"grade":1,"count":3}]})"));
    fortress->menuEventHandler(KXStaticObject::kMenuInfo);
    auto* fetching = dynamic_cast<KXUIInfoLayer*>(home->getUIManager()->getTopUILayer());
    ASSERT_NE(fetching, nullptr);
    EXPECT_EQ(fetching->getInfoNode(), nullptr) << "filled when the units are known";
    ASSERT_TRUE(stepUntil([&] { return fetching->getInfoNode() != nullptr; }));
    EXPECT_EQ(gameServer.requests().back().uri, "/fortress/units");
    EXPECT_FALSE(status()->isFortressUpdateNeeded());
    EXPECT_EQ(dynamic_cast<KXCampFortress*>(fortress)->getHousingUnitsCount(), 3);

    // A panel closed before its answer comes is never reached by it.
    home->getUIManager()->clearUI(false);
    // 5 differs from the 3 just fetched, so the units are outdated once more.
    ASSERT_TRUE(status()->checkNeedUpdateFortress(5));
    gameServer.enqueue(CannedResponse::ok(R"({"fortress":[]})"));
    fortress->menuEventHandler(KXStaticObject::kMenuInfo);
    home->getUIManager()->clearUI(false);
    stepUntil([] { return false; }, 0.5);
    // The half second leaves time for the answer to arrive. The mark still being set shows that it
    // was not applied, as its panel was already gone.
    EXPECT_TRUE(status()->isFortressUpdateNeeded());
}

}  // namespace
