/*
 * Plays the paid finish of a running upgrade on a live home layer, with a loopback server that
 * answers from a queue. The fixture leaves a grade 1 cannon already upgrading, so a test only sets
 * the gems, queues an answer if one is due, and pushes the finish. Frames are then stepped until
 * the request or its effect shows. The user status is a shared singleton, which is why it is
 * purged around each test.
 */
#include <gtest/gtest.h>

#include "../HomeTestSupport.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr int kCannon = 9;

// The home layer over the packaged master data, talking to the loopback game server.
class InstantUpgradeTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        home = hometest::createOfflineHome();
        scene->addChild(home);
        engine::Director::getInstance()->runWithScene(scene);
        stepFrame();
        status()->setMaxConstructor(1);
        // Limits far above any total used here, so that an answer such as 321 coins fits.
        status()->setCoinLimit(100000);
        status()->setPanLimit(100000);
        addBuilding(16, 1, 30, 30, "hut");
        cannon = addBuilding(kCannon, 1, 10, 10, "cannon-1");
        // The tests rely on this running upgrade: one expects its flag to be cleared, another to
        // survive a refusal.
        cannon->beginUpGrade();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        LoopbackRoadFixture::TearDown();
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    KXStaticObject* addBuilding(int type, int grade, int x, int y, const std::string& id) {
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        home->getBaseCampMap()->addStaticObject(building, x, y);
        status()->registerObservedTile(building);
        return building;
    }

    KXMainGameLayer* home = nullptr;
    KXStaticObject* cannon = nullptr;
};

TEST_F(InstantUpgradeTest, TheGemFinishAsksTheServerAndAppliesItsTotals) {
    status()->setGem(1000);
    // The finish costs gems, and no coins were set, so 321 coins can only come from this answer.
    gameServer.enqueue(CannedResponse::ok(R"({"coin":321,"pan":654,"gem":990})"));
    const int price = cannon->calcGemForInstantUpgrade();
    ASSERT_GT(price, 0);
    cannon->pushInstantUpgrade(nullptr);
    // Pushing marks the layer as connecting at once, before a frame is stepped.
    EXPECT_TRUE(home->isConnecting());
    ASSERT_TRUE(stepUntil([&] { return cannon->getGrade() == 2; }));
    ASSERT_EQ(gameServer.requestCount(), 1u);
    EXPECT_EQ(gameServer.requests()[0].uri, "/build/complete");
    EXPECT_NE(gameServer.requests()[0].body.find(R"("buildingId":"cannon-1")"), std::string::npos);
    EXPECT_EQ(status()->getGem(), 990);
    EXPECT_EQ(status()->getCoin(), 321);
    EXPECT_FALSE(home->isConnecting());
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
}

TEST_F(InstantUpgradeTest, WithoutEnoughGemsNothingIsSent) {
    status()->setGem(0);
    cannon->pushInstantUpgrade(nullptr);
    // One frame gives a wrongly started request the chance to show before the count is read.
    stepFrame();
    EXPECT_EQ(gameServer.requestCount(), 0u);
    EXPECT_EQ(cannon->getGrade(), 1);
}

TEST_F(InstantUpgradeTest, ARefusedFinishLeavesTheBuildingAsItWas) {
    status()->setGem(1000);
    gameServer.enqueue(CannedResponse::withStatus(500, R"({"error":"no"})"));
    cannon->pushInstantUpgrade(nullptr);
    stepUntil([&] { return gameServer.requestCount() > 0; });
    // The condition never holds, so this steps for a full second after the request arrived.
    // Without it the checks could pass simply because the refusal had not been handled yet.
    stepUntil([] { return false; }, 1.0);
    EXPECT_EQ(cannon->getGrade(), 1);
    EXPECT_TRUE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(status()->getGem(), 1000);
}

}  // namespace
