// The training pages, the unit information panel and the laboratory's panel, offline on the home screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Event/EventInformation.h"
#include "HomeTestSupport.h"
#include "camp/KXArmyCamp.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXLab.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXTileCreator.h"
#include "camp/KXUICharacterInfoLayer.h"
#include "camp/KXUIResearchLayer.h"
#include "camp/KXUITrainingLayer.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"
#include "support/MasterDataScope.h"

namespace {

constexpr int kTrainingType = 7;
constexpr int kLabType = 8;

// Every unit of the table costs 3 and trains in 20 s (type 3 in half an hour); types 1 to 7 and 11 train at grade 1 of
// the training building, type 8 needs its grade 3; 11 and 13 are paid in elixir.
class UnitPanelTest : public ::testing::Test {
protected:
    // The order matters: a director left from an earlier test goes first, the tables are in place
    // before the home is built, and the director has its view before it runs the scene. The single
    // frame at the end of that part lets the scene start before the test touches it.
    void SetUp() override {
        engine::Director::destroyInstance();
        m_data = std::make_unique<testsupport::MasterDataScope>(std::vector<std::string>{"unitpanels"});
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::TouchDispatcher::getInstance();
        m_scene = KXRootScene::create();
        m_home = hometest::createOfflineHome();
        m_scene->addChild(m_home);
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->step(0.016f);
        status()->setPanLimit(100000);
        status()->setPan(1000);
        status()->setGem(500);
        // Types 11 and 13 are left without a grade, which the information panel shows as level 0.
        for (int type : {1, 2, 3, 4, 5, 6, 7, 8}) status()->setCharacterGrade(type, 1);
        place(1, 1, 30, 30, "camp");
        // An event with an empty type and no sale entry, so every test starts from full prices
        // unless it sets its own event.
        setEvent(R"({"type":""})");
    }
    // The event information is a singleton and must not leak into the next test. The tables go
    // last, after the director and the scene it runs.
    void TearDown() override {
        Tovin::EventInformation::Instance()->reset();
        engine::Director::destroyInstance();
        engine::TouchDispatcher::destroyInstance();
        m_data.reset();
    }
    static KXUserStatus* status() { return KXUserStatus::sharedStatus(); }
    static void setEvent(const char* json) {
        Tovin::EventInformation::Instance()->setEventInfo(KXJson::parseJsonToDictionary(json));
    }
    template <typename Kind = KXStaticObject>
    Kind* place(int type, int grade, int x, int y, const std::string& id) {
        KXStaticObject* building =
            KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, grade, id));
        m_home->getBaseCampMap()->addStaticObject(building, x, y);
        status()->registerObservedTile(building);
        return dynamic_cast<Kind*>(building);
    }
    // Takes the same way as a press on the building's own menu button. Null when the layer that
    // ends up on top is not the training switcher.
    KXUITrainingSwitchLayer* openTraining(KXMercenaryCenter* building) {
        building->menuEventHandler(KXStaticObject::kMenuOwnFirst);
        return dynamic_cast<KXUITrainingSwitchLayer*>(m_home->getUIManager()->getTopUILayer());
    }
    // An empty text means that no message is showing.
    std::string toast() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(m_scene->getChildByTag(KXRootScene::kToastTag));
        return label ? label->getString() : std::string();
    }
    static std::string text(const char* key) { return KXLocalizedString::get(key); }

    std::unique_ptr<testsupport::MasterDataScope> m_data;
    KXRootScene* m_scene = nullptr;
    KXMainGameLayer* m_home = nullptr;
};

TEST_F(UnitPanelTest, UnitCostsAndTheFinishPriceFollowTheEventsPercents) {
    auto* building = place<KXMercenaryCenter>(kTrainingType, 1, 10, 10, "t1");
    KXUITrainingSwitchLayer* switcher = openTraining(building);
    ASSERT_NE(switcher, nullptr);
    KXUITrainingLayer* page = switcher->getCurrentPage();
    // Four units of half an hour each, which makes the price high enough for a discount to be
    // visible.
    building->addTraining(3, 4);  // two hours of training left
    const int gems = KXUtil::calcGemForConstructionTime(static_cast<int>(building->getTotalTime() / 1000));
    // With a price of 1, half of it rounded up would be 1 again and the sale could not be told
    // from the full price.
    ASSERT_GT(gems, 1);
    // Shares are rounded up: half of 3 is 1.5 and becomes 2, one percent is 0.03 and becomes 1.
    // The first two cases differ only in the sale flag and show that it governs the finish price
    // alone, while the training cost follows the event either way.
    const struct {
        const char* event;
        bool sale;
        int cost;
        int finish;
    } cases[] = {
        {R"({"type":"x","sale":{"traning_cost_percent":50,"training_complete_cost_percent":50}})", false, 2, gems},
        {R"({"type":"x","sale":{"traning_cost_percent":50,"training_complete_cost_percent":50}})", true, 2,
         (gems * 50 + 99) / 100},
        {R"({"type":"x","sale":{"traning_cost_percent":1,"training_complete_cost_percent":1}})", true, 1, 1},
        {R"({"type":"","sale":{"traning_cost_percent":100,"training_complete_cost_percent":100}})", true, 3, gems},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        setEvent(c.event);
        Tovin::EventInformation::Instance()->setSaleFlagForTrainingCenter("t1", c.sale);
        EXPECT_EQ(page->getTrainingCost(1), c.cost);
        EXPECT_EQ(page->getGemForComplete(), c.finish);
    }
    EXPECT_EQ(page->getTrainingCost(9), 0) << "no record, no cost";
    // The flag is kept outside the page under the building's id, and other tests use "t1" too.
    Tovin::EventInformation::Instance()->setSaleFlagForTrainingCenter("t1", false);
}

TEST_F(UnitPanelTest, AQueueOfSevenEntriesShowsFiveInTheGridAndTwoAside) {
    auto* building = place<KXMercenaryCenter>(kTrainingType, 1, 10, 10, "t1");
    KXUITrainingSwitchLayer* switcher = openTraining(building);
    ASSERT_NE(switcher, nullptr);
    KXUITrainingLayer* page = switcher->getCurrentPage();
    EXPECT_EQ(switcher->getPages().size(), 1u);
    EXPECT_EQ(switcher->getMenuItemByTag(KXUITrainingSwitchLayer::kNextTag), nullptr) << "one building, no arrows";
    EXPECT_EQ(page->getQueueGrid(), nullptr) << "idle form";
    // Seven different types make seven entries, since equal units would share one. Each costs 3,
    // so 21 of the 1000 are spent.
    for (int type = 1; type <= 7; ++type) page->addTraining(type);
    ASSERT_NE(page->getQueueGrid(), nullptr);
    EXPECT_EQ(page->getQueueGrid()->getChildrenCount(), 5u);
    EXPECT_EQ(page->getSideColumn()->getChildrenCount(), 4u) << "two icons, each with its count";
    EXPECT_EQ(page->getQueueCapacityLabel()->getString(), "7/50");
    EXPECT_EQ(status()->getPan(), 1000 - 7 * 3);
    // The first entry stands on the right, the next ones to its left.
    EXPECT_GT(page->getQueueGrid()->getMenuSprite(0)->getPositionX(),
              page->getQueueGrid()->getMenuSprite(1)->getPositionX());

    page->addTraining(8);  // the building's grade does not allow it
    EXPECT_EQ(building->getQueueSize(), 7);
    // The index counts from 0, so 7 is the eighth unit, type 8. The message names grade 3, the one
    // its training needs.
    page->pushCharacter(page->getUnitGrid(), 7);
    EXPECT_EQ(toast(), KXLocalizedString::replaceWithNumber(text("UI_TRAIN_CONTENT_LOCK"), 3));
}

TEST_F(UnitPanelTest, TheSwitcherPagesThroughTheFinishedTrainingBuildings) {
    auto* first = place<KXMercenaryCenter>(kTrainingType, 1, 10, 10, "t1");
    place<KXMercenaryCenter>(kTrainingType, 1, 14, 10, "t2");
    // Starting the upgrade before the switcher opens is what keeps this building out of the pages.
    place<KXMercenaryCenter>(kTrainingType, 1, 18, 10, "t3")->beginUpGrade();
    KXUITrainingSwitchLayer* switcher = openTraining(first);
    ASSERT_NE(switcher, nullptr);
    ASSERT_EQ(switcher->getPages().size(), 2u) << "the one being upgraded has no page";
    EXPECT_NE(switcher->getMenuItemByTag(KXUITrainingSwitchLayer::kNextTag), nullptr);
    KXUITrainingLayer* second = switcher->getPages()[1];
    // The neighbour waits exactly one screen width to the side.
    EXPECT_EQ(second->getPositionX(), -1280.0f);
    switcher->pushNextButton(nullptr);
    // Long enough for the slide to end. Going forward leaves the old page at -1280 and going back
    // leaves it at 1280, so the page that goes out ends on the side that fits the direction.
    engine::Director::getInstance()->advanceSeconds(0.6);
    EXPECT_EQ(switcher->getCurrentPage(), second);
    EXPECT_FLOAT_EQ(second->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(switcher->getPages()[0]->getPositionX(), -1280.0f);
    switcher->pushPreviousButton(nullptr);
    engine::Director::getInstance()->advanceSeconds(0.6);
    EXPECT_FLOAT_EQ(switcher->getPages()[0]->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 1280.0f);
}

TEST_F(UnitPanelTest, HoldingAQueuedEntryCancelsItsUnitsUntilItIsGone) {
    auto* building = place<KXMercenaryCenter>(kTrainingType, 1, 10, 10, "t1");
    KXUITrainingLayer* page = openTraining(building)->getCurrentPage();
    for (int i = 0; i < 3; ++i) page->addTraining(2);
    // Read after the three units were paid for, so the 9 expected at the end is the full refund of
    // 3 each.
    const int pan = status()->getPan();
    engine::Node* icon = page->getQueueGrid()->getMenuSprite(0);
    // Worked out once, before the touch begins: the icon is gone by the time the finger lifts, and
    // the release must use the same point.
    const engine::Point at =
        icon->convertToWorldSpace(engine::Point(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
    const float xs[] = {at.x};
    const float ys[] = {720.0f - at.y};
    const int ids[] = {1};
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->handleTouchesBegin(1, ids, xs, ys);
    // Holding repeats the cancel. Two units are gone after 0.65 s and the third follows within the
    // next half second, all under one unbroken touch.
    engine::Director::getInstance()->advanceSeconds(0.65);
    EXPECT_EQ(building->canCancelCount(2), 1) << "two repetitions so far";
    engine::Director::getInstance()->advanceSeconds(0.5);
    EXPECT_TRUE(building->isQueueEmpty());
    EXPECT_EQ(page->getQueueGrid(), nullptr) << "the idle form, built while the grid was held";
    // The finger lifts after the grid it pressed has been replaced, so the release must not reach
    // back into the old grid.
    view->handleTouchesEnd(1, ids, xs, ys);
    EXPECT_EQ(status()->getPan(), pan + 9);
    EXPECT_TRUE(page->getRequests().empty()) << "the last cancel went at once";
}

TEST_F(UnitPanelTest, ACancelOfAUnitNoLongerQueuedRefundsAndSendsNothing) {
    auto* building = place<KXMercenaryCenter>(kTrainingType, 1, 10, 10, "t1");
    KXUITrainingLayer* page = openTraining(building)->getCurrentPage();
    page->addTraining(1);
    page->addTraining(2);
    // Sends what the two additions left waiting, so that the requests counted below come from the
    // cancels alone.
    page->sendMergedRequest();
    const int pan = status()->getPan();
    page->pushCancel(3);
    EXPECT_EQ(status()->getPan(), pan);
    EXPECT_TRUE(page->getRequests().empty());
    // Type 1 is still in the queue, so the request stays waiting to be merged with later ones.
    // When a cancel empties the queue, as in the holding test, nothing is left waiting.
    page->pushCancel(2);
    EXPECT_EQ(status()->getPan(), pan + 3);
    EXPECT_EQ(page->getRequests().size(), 1u);
}

TEST_F(UnitPanelTest, TheInformationPanelShowsTheResearchedGradeAndItsProperties) {
    status()->setCharacterGrade(2, 2);
    const struct {
        int type;
        int level;
        int rows;
        int hp;
    } cases[] = {
        {13, 0, 7, 40},  // not unlocked: level 0 with the bars of grade 1
        {2, 2, 6, 60},
        {1, 1, 6, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        KXUICharacterInfoLayer* panel = KXUICharacterInfoLayer::create(c.type);
        ASSERT_NE(panel, nullptr);
        const std::string title = panel->getTitleLabel()->getString();
        EXPECT_NE(title.find("(Level " + std::to_string(c.level) + ")"), std::string::npos) << title;
        // Each property takes three nodes, so 6 rows make 18 children and 7 make 21.
        EXPECT_EQ(panel->getPropertyTable()->getChildrenCount(), static_cast<unsigned int>(3 * c.rows));
        // Entry 1 holds the hit points: 40 at grade 1 and 60 at grade 2. The maximum is the same
        // for all three units, so their bars can be compared with each other.
        EXPECT_EQ(panel->prepareStatusBarData(false).getStatusAtIndex(1).value, c.hp);
        EXPECT_EQ(panel->prepareStatusBarData(false).getStatusAtIndex(1).maximum, 90) << "60 x 1.5";
    }
}

TEST_F(UnitPanelTest, TheLaboratoryGridLeavesOutElixirUnitsWhileElixirIsLocked) {
    auto* lab = place<KXLab>(kLabType, 1, 10, 10, "lab");
    KXUIResearchLayer* panel = KXUIResearchLayer::create(lab);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getUnitTypes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(panel->getScrollView()->isTouchEnabled());
    EXPECT_EQ(panel->getGrid()->getClipView(), nullptr);

    // A limit above 0 is what unlocks elixir. The open panel is then rebuilt by hand, and its list
    // grows from eight units to ten, with 11 placed between 5 and 6: the order does not follow the
    // type numbers. Only the longer list needs scrolling, and only then is the grid clipped to the
    // scroll view.
    status()->setResourceLimit(1000, KXResourceData::kElixir);
    panel->buildInterface();
    EXPECT_EQ(panel->getUnitTypes(), (std::vector<int>{1, 2, 3, 4, 5, 11, 6, 7, 8, 13}));
    EXPECT_TRUE(panel->getScrollView()->isTouchEnabled());
    EXPECT_EQ(panel->getGrid()->getClipView(), panel->getScrollView());
}

TEST_F(UnitPanelTest, TheLaboratoryExplainsWhyAUnitCannotBeResearched) {
    auto* lab = place<KXLab>(kLabType, 1, 10, 10, "lab");
    status()->setCharacterGrade(13, 0);
    // Set before the panel is created, or type 13 would not be in its list and could not be
    // pressed.
    status()->setResourceLimit(1000, KXResourceData::kElixir);
    KXUIResearchLayer* panel = KXUIResearchLayer::create(lab);
    ASSERT_NE(panel, nullptr);
    m_home->getUIManager()->pushUILayer(panel, false);
    // Presses are given as positions in the grid, not as types: 13 is at 9, 3 at 2 and 1 at 0. A
    // type that is not listed gives the size of the list, one past the last unit.
    const auto indexOf = [&](int type) {
        const std::vector<int>& types = panel->getUnitTypes();
        return static_cast<int>(std::find(types.begin(), types.end(), type) - types.begin());
    };
    const struct {
        int type;
        const char* key;
    } cases[] = {
        {13, "UI_TROOPSUPGRADE_LOCKED_UNIT"}, {3, "UI_TROOPSUPGRADE_CANNOT_RESEARCH"},  // no grade 2 at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        panel->pushCharacter(panel->getGrid(), indexOf(c.type));
        EXPECT_EQ(toast(), text(c.key));
        // A refused unit shows only the message; the laboratory's panel stays on top and no
        // research panel opens.
        EXPECT_EQ(m_home->getUIManager()->getTopUILayer(), panel);
    }
    panel->pushCharacter(panel->getGrid(), indexOf(1));
    auto* research = dynamic_cast<KXUICharaGradeUpLayer*>(m_home->getUIManager()->getTopUILayer());
    ASSERT_NE(research, nullptr);
    EXPECT_EQ(research->getChildByTag(KXUICharacterInfoLayer::kDescriptionTag), nullptr);
    // Passing true fills in the value after the research, here the 60 hit points of grade 2.
    EXPECT_EQ(research->prepareStatusBarData(true).getStatusAtIndex(1).next, 60);

    // The laboratory handles one research at a time, so with type 2 under way even type 1, which
    // opened its panel a moment ago, is refused.
    ASSERT_TRUE(lab->beginResearch(2));
    panel->pushCharacter(panel->getGrid(), indexOf(1));
    EXPECT_EQ(toast(), text("UI_TROOPSUPGRADE_RESEARCHING"));
}

}  // namespace
