// The magic-card tutorial's way to the laboratory on a real home layer: the shop button's one-row market and the
// watch that opens the card library once the laboratory is placed.
#include <gtest/gtest.h>

#include "../../Card/Library/CardLibraryFixture.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXBuildingType.h"
#include "engine/notify/NotificationCenter.h"
#include "story/TutorialMagicMarketView.h"
#include "story/TutorialMenuHandler.h"

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

class TutorialMagicMarketTest : public cardlibrary::CardLibraryFixture {
protected:
    static void postSetBuilding(int type) {
        KXStaticObject* building = KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(10, 10, type, 1, "t" + std::to_string(type)));
        ASSERT_NE(building, nullptr);
        building->retain();
        engine::NotificationCenter::getInstance()->postNotification(KXSettingTile::kSetBuildingNotification, building);
        building->release();
    }
    static engine::Node* observer() { return home()->getChildByTag(TutorialMagicObserver::kTag); }
};

TEST_F(TutorialMagicMarketTest, EachTutorialsHandlerTakesTheButtonsItsTutorialHolds) {
    struct Case {
        const char* name;
        KXMainGameLayerMenuProtocol* handler;
        int tag;
        bool handled;
    };
    TutorialMenuHandlerForHistory history;
    TutorialMenuHandlerForMagic magic;
    const Case cases[] = {
        {"history, shop", &history, KXMainGameLayer::kMenuShop, false},
        {"history, battle log", &history, KXMainGameLayer::kMenuBattleLog, true},
        {"magic, battle log", &magic, KXMainGameLayer::kMenuBattleLog, false},
        {"magic, shop", &magic, KXMainGameLayer::kMenuShop, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.handler->onMenuPushed(home(), c.tag), c.handled) << c.name;
        stack()->clearUI(false);
    }
}

TEST_F(TutorialMagicMarketTest, TheMagicHandlerTakesOnlyTheShopButtonToTheLaboratorysMarket) {
    TutorialMenuHandlerForMagic handler;
    EXPECT_FALSE(handler.onMenuPushed(home(), KXMainGameLayer::kMenuBattleLog));
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(handler.onMenuPushed(home(), KXMainGameLayer::kMenuShop));
    auto* market = dynamic_cast<TutorialMagicMarketView*>(top());
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(market->getEntries().size(), 1u);
    EXPECT_EQ(market->getEntries()[0]->TypeId, KXBuildingType::kWitchLab);
    EXPECT_FALSE(market->isEnableRemoveByBack());
}

TEST_F(TutorialMagicMarketTest, OnlyThePlacedLaboratoryEndsTheWatchAndOpensTheCardLibraryOnce) {
    KXUserStatus::sharedStatus()->setLotteryPoint(100000);
    home()->setMenuHandler(std::make_unique<TutorialMenuHandlerForMagic>());
    home()->addChild(TutorialMagicObserver::create(), 0, TutorialMagicObserver::kTag);
    postSetBuilding(KXBuildingType::kWitchLab - 1);
    EXPECT_NE(observer(), nullptr) << "another building does nothing";
    EXPECT_EQ(home()->getTutorialCardController(), nullptr);
    postSetBuilding(KXBuildingType::kWitchLab);
    EXPECT_EQ(observer(), nullptr);
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
    Tovin::CardController* library = home()->getTutorialCardController();
    ASSERT_NE(library, nullptr) << "the card tutorial's library opened";
    EXPECT_TRUE(library->existCardView());
    postSetBuilding(KXBuildingType::kWitchLab);
    EXPECT_EQ(home()->getTutorialCardController(), library) << "a second laboratory does nothing";
}

}  // namespace
