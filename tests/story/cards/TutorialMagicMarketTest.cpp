// The in-game tutorials' hold on a real home layer's buttons, and the magic-card and hero tutorials' way to their
// building: the shop button's one-row market and, for the magic cards, the watch that opens the card library once
// the laboratory is placed.
#include <gtest/gtest.h>

#include "../../Card/Library/CardLibraryFixture.h"
#include "StoryPlayThrough.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXBuildingType.h"
#include "engine/notify/NotificationCenter.h"
#include "shell/KXTableView.h"
#include "story/TutorialHeroMarketView.h"
#include "story/TutorialMagicMarketView.h"
#include "story/TutorialMenuHandler.h"

namespace {

// The environment has to be registered before gtest starts running tests, which a static
// initialiser ensures. From then on gtest owns it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The home layer here has a builder ready. Tests either call a handler directly, to see its answer
// to one button, or install it on the home layer, to see when it is let go.
class TutorialMagicMarketTest : public cardlibrary::CardLibraryFixture {
protected:
    // One idle builder, for a chosen building to be placed at once.
    TutorialMagicMarketTest() {
        // Edits the user data in the constructor, which gtest runs before SetUp. The empty list
        // must be present in exactly this spelling: if it were not found, replace would throw for
        // a position past the end.
        const std::string none = "\"buildings\":[]";
        m_userData.replace(m_userData.find(none), none.size(),
                           "\"buildings\":[{\"typeId\":16,\"x\":18,\"y\":18,\"grade\":1,\"id\":\"hut-1\","
                           "\"isConstructing\":false,\"isResearching\":false,\"training\":[]}]");
    }
    // Plays the part of the camp when a building has been set down, by posting the notification
    // with a freshly made building. It returns void because ASSERT needs that, and a failed ASSERT
    // here ends this helper, not the calling test.
    static void postSetBuilding(int type) {
        KXStaticObject* building = KXTileCreator::createStaticObject(
            KXUserStatus::createTileData(10, 10, type, 1, "t" + std::to_string(type)));
        ASSERT_NE(building, nullptr);
        // Holds a reference of its own for the length of the post, so the building outlives
        // whatever the receivers do with it; the release below balances it.
        building->retain();
        engine::NotificationCenter::getInstance()->postNotification(KXSettingTile::kSetBuildingNotification, building);
        building->release();
    }
    // Null once the watch has taken itself off the home layer, which is how the tests tell that it
    // ended.
    static engine::Node* observer() { return home()->getChildByTag(TutorialMagicObserver::kTag); }
};

TEST_F(TutorialMagicMarketTest, EachTutorialsHandlerTakesTheButtonsItsTutorialHolds) {
    // A handled press is one the tutorial keeps to itself; false leaves the button to the home
    // layer. For the hero tutorial the answer also depends on whether the hero camp is built: the
    // guild button is held with it and free without it.
    struct Case {
        const char* name;
        KXMainGameLayerMenuProtocol* handler;
        bool heroCampBuilt;
        int tag;
        bool handled;
    };
    TutorialMenuHandlerForHistory history;
    TutorialMenuHandlerForMagic magic;
    TutorialMenuHandlerForHero hero;
    const Case cases[] = {
        {"history, shop", &history, false, KXMainGameLayer::kMenuShop, true},
        {"history, battle log", &history, false, KXMainGameLayer::kMenuBattleLog, true},
        {"magic, battle log", &magic, false, KXMainGameLayer::kMenuBattleLog, false},
        {"magic, shop", &magic, false, KXMainGameLayer::kMenuShop, true},
        {"hero camp built, hero button", &hero, true, KXMainGameLayer::kMenuHeroList, false},
        {"hero camp built, guild", &hero, true, KXMainGameLayer::kMenuClan, true},
        {"hero camp built, shop", &hero, true, KXMainGameLayer::kMenuShop, true},
        {"no hero camp, shop", &hero, false, KXMainGameLayer::kMenuShop, true},
        {"no hero camp, guild", &hero, false, KXMainGameLayer::kMenuClan, false},
    };
    KXGameParameter* master = KXGameParameter::sharedParameter();
    for (const Case& c : cases) {
        // The build counts are shared by all cases, so each starts from none. Otherwise the hero
        // camp counted for one case would still be there for the "no hero camp" ones.
        master->resetBuildCount();
        if (c.heroCampBuilt) master->plusDoneBuild(KXBuildingType::kHeroShop);
        EXPECT_EQ(c.handler->onMenuPushed(home(), c.tag), c.handled) << c.name;
        // A handled press may have opened a panel. Clearing the stack keeps it from standing in
        // the way of the next case.
        stack()->clearUI(false);
    }
}

TEST_F(TutorialMagicMarketTest, TheHeroMarketPointsAtTheHeroCampAndChoosingItTakesTheHomeArrowAwayAndPlacesIt) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    // No hero camp may count as built, or the shop button would not lead to the market that offers
    // it.
    master->resetBuildCount();
    // The castle level that first allows the hero camp.
    master->loadCastleData(2);
    // Ending the introduction puts the arrow on the home layer, which the choice in the market
    // must later take away.
    home()->endHeroTutorialIntroduction();
    ASSERT_NE(home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag), nullptr);
    TutorialMenuHandlerForHero handler;
    // The handler is called directly and never installed, so what follows rests on the market and
    // the home layer alone.
    ASSERT_TRUE(handler.onMenuPushed(home(), KXMainGameLayer::kMenuShop));
    auto* market = dynamic_cast<TutorialHeroMarketView*>(top());
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(market->getEntries().size(), 1u);
    EXPECT_EQ(market->getEntries()[0]->TypeId, KXBuildingType::kHeroShop);
    engine::TableViewCell* cell = market->getTableView()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    engine::Node* arrow = cell->getChildByTag(TutorialHeroMarketView::kArrowTag);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getZOrder(), TutorialHeroMarketView::kArrowZOrder);
    EXPECT_NE(home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag), nullptr) << "kept while the market shows";
    // Touching the cell is the choice itself. It has three results, checked in turn: the home
    // arrow goes, the market closes, and the camp enters its placing mode.
    market->tableCellTouched(market->getTableView(), cell);
    EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag), nullptr);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(home()->getBaseCampMap()->getMode(), KXBaseCampMap::kModeSetting);
}

TEST_F(TutorialMagicMarketTest, TheHeroTutorialsEndGivesTheHomeButtonsBack) {
    // With the hero camp built, the handler holds the guild button, which gives the test a press
    // to prove the hold with before the tutorial ends.
    KXGameParameter::sharedParameter()->plusDoneBuild(KXBuildingType::kHeroShop);
    home()->setMenuHandler(std::make_unique<TutorialMenuHandlerForHero>());
    home()->getHeroController().setIsHeroTutorial(true);
    ASSERT_TRUE(home()->getMenuHandler()->onMenuPushed(home(), KXMainGameLayer::kMenuClan));
    // Switching the flag off is what drops the handler. It was switched on first, so this is a
    // real change from running to ended.
    home()->getHeroController().setIsHeroTutorial(false);
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
}

TEST_F(TutorialMagicMarketTest, TheMagicHandlerTakesOnlyTheShopButtonToTheLaboratorysMarket) {
    TutorialMenuHandlerForMagic handler;
    // A refused button must also open nothing, so the empty stack is checked before the shop
    // button is tried.
    EXPECT_FALSE(handler.onMenuPushed(home(), KXMainGameLayer::kMenuBattleLog));
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(handler.onMenuPushed(home(), KXMainGameLayer::kMenuShop));
    auto* market = dynamic_cast<TutorialMagicMarketView*>(top());
    ASSERT_NE(market, nullptr);
    ASSERT_EQ(market->getEntries().size(), 1u);
    EXPECT_EQ(market->getEntries()[0]->TypeId, KXBuildingType::kWitchLab);
    // The back key must not close this market, since the tutorial goes on only through the choice
    // of the laboratory.
    EXPECT_FALSE(market->isEnableRemoveByBack());
}

TEST_F(TutorialMagicMarketTest, OnlyThePlacedLaboratoryEndsTheWatchAndOpensTheCardLibraryOnce) {
    KXUserStatus::sharedStatus()->setLotteryPoint(100000);
    home()->setMenuHandler(std::make_unique<TutorialMenuHandlerForMagic>());
    // The watch is added under its tag, which is how observer() finds it again.
    home()->addChild(TutorialMagicObserver::create(), 0, TutorialMagicObserver::kTag);
    // The neighbouring type number stands for any building other than the laboratory: the watch
    // must stay and no library may open.
    postSetBuilding(KXBuildingType::kWitchLab - 1);
    EXPECT_NE(observer(), nullptr) << "another building does nothing";
    EXPECT_EQ(home()->getTutorialCardController(), nullptr);
    // The laboratory ends the watch and frees the buttons at once, but opens just the story. The
    // library comes after the story has been played to its end.
    postSetBuilding(KXBuildingType::kWitchLab);
    EXPECT_EQ(observer(), nullptr);
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
    auto* story = dynamic_cast<KXStoryLayer*>(top());
    ASSERT_NE(story, nullptr) << "the laboratory's story";
    EXPECT_EQ(stack()->size(), 1u);
    EXPECT_EQ(home()->getTutorialCardController(), nullptr) << "the library waits for the story's end";
    // The condition given to stepUntil is never true, so each call runs the full number of seconds
    // that playThrough asks for.
    ASSERT_TRUE(storytest::playThrough(story, [this](double seconds) { stepUntil([] { return false; }, seconds); }));
    Tovin::CardController* library = home()->getTutorialCardController();
    ASSERT_NE(library, nullptr) << "the card tutorial's library opened";
    EXPECT_TRUE(library->existCardView());
    // Remembered so that the second post can be shown to change neither the top panel nor the
    // library.
    KXUILayer* shown = top();
    postSetBuilding(KXBuildingType::kWitchLab);
    EXPECT_EQ(top(), shown) << "a second laboratory plays no story";
    EXPECT_EQ(home()->getTutorialCardController(), library) << "nor opens another library";
}

}  // namespace
