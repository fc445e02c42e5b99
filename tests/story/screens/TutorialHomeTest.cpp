// The tutorial's home view and camp screens: buttons and building menus as the steps' events, the target-only
// menus, the shop list that cannot be left, building and finishing on the tutorial's word, the quit popup and the
// arrow's letterbox shift.
#include <gtest/gtest.h>

#include "TutorialScreenFixture.h"
#include "camp/KXTileMenuView.h"
#include "core/KXNetwork.h"
#include "engine/core/GLView.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "story/TutorialBaseCamp.h"
#include "story/TutorialGradeUp.h"
#include "story/TutorialMarketView.h"
#include "story/TutorialTileMenu.h"
#include "story/TutorialWorldMap.h"

namespace tutorialtest {
namespace {

// Building type numbers, written into the step file as targets and used again to look up costs.
constexpr int kHut = 16;
constexpr int kCannon = 9;
constexpr int kArmyCamp = 1;  // on the default camp at (32, 21)

// Each test starts the scene at one of the four steps and then acts as the player, through
// buttons, cells and tiles, or sends the step's event itself. The results are read from the step,
// the panel stack and the camp.
class TutorialHomeTest : public TutorialScreenTest {
protected:
    // 10 builds a hut, 20 a cannon, 30 upgrades the army camp, 40 ends; one text each at its first sub-step.
    TutorialHomeTest() {
        // The files are written in the constructor, before a test calls start(), because the scene
        // reads them when it is made. The last two numbers of a build step are the tile where its
        // building must stand, such as (36, 34) for the cannon.
        writeSteps(stepRow(10, KXTutorial::kTypeBuild, kHut, 36, 30) + "," +
                   stepRow(20, KXTutorial::kTypeBuild, kCannon, 36, 34) + "," +
                   stepRow(30, KXTutorial::kTypeUpgrade, kArmyCamp, 32, 21) + "," +
                   stepRow(40, KXTutorial::kTypeEnd, 0));
        m_env.writeTexts("TUTORIAL_10_11,Hut\nTUTORIAL_20_11,Cannon\nTUTORIAL_30_11,Upgrade\n");
    }
    TutorialView* view() const { return m_tutorial->getView(); }
    TutorialBaseCamp* camp() const { return m_tutorial->getCamp(); }
    // The tutorial view has a panel stack of its own, so this is null when no panel is open over
    // it.
    KXUILayer* top() const { return view()->getUIManager()->getTopUILayer(); }
    KXStaticObject* at(int x, int y) const { return camp()->getStaticObjectFromTileCoordinate(x, y, nullptr); }
    // Ends the text now showing, as if the player had read it, and does nothing when there is
    // none. A step with several texts needs a call for each.
    void endTexts() {
        if (KXText* box = m_tutorial->getSpeechBox()) m_tutorial->showTextEnded(box);
    }
    // Activates a menu item as a tap would. A missing item fails the test but returns from this
    // helper only.
    static void press(engine::Node* owner, int tag) {
        auto* item = dynamic_cast<engine::MenuItem*>(owner->getChildByTag(tag));
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
    }
};

TEST_F(TutorialHomeTest, TheShopButtonDoesNothingForAHutAndTheBuilderButtonOpensTheBuildersShop) {
    ASSERT_NE(start(10), nullptr);
    // The box is kept by address: finding the same one after the press shows that the button did
    // not even make the step draw itself anew.
    KXText* box = m_tutorial->getSpeechBox();
    view()->sendPushMenu(KXMainGameLayer::kMenuShop);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(m_tutorial->getSpeechBox(), box) << "not even a refresh";
    view()->sendPushMenu(KXMainGameLayer::kMenuClan);
    EXPECT_EQ(top(), nullptr) << "the other buttons lead nowhere";
    view()->sendPushMenu(KXMainGameLayer::kMenuBuilder);
    auto* shop = dynamic_cast<TutorialMarketView*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getShopType(), kShopTypeBuilders);
}

TEST_F(TutorialHomeTest, TheShopListStaysUntilTheTargetIsChosenAndShowsItsCell) {
    ASSERT_NE(start(20), nullptr);
    // The step's text is ended first, so the shop is opened at the point where the player is
    // expected to act.
    endTexts();
    view()->sendPushMenu(KXMainGameLayer::kMenuShop);
    auto* shop = dynamic_cast<TutorialMarketView*>(top());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getShopType(), kShopTypeDefences) << "the cannon's shop";
    // There is no close button, and the back key below puts the quit question over the shop
    // instead of closing it. A second back press removes the question and leaves the shop as it
    // was.
    EXPECT_EQ(shop->getDefaultMenu()->getChildByTag(KXUILayer::kQuitMenuTag), nullptr);
    view()->pushBackButton();
    EXPECT_NE(top(), shop) << "the back key asks to quit instead";
    view()->pushBackButton();
    EXPECT_EQ(top(), shop);

    const int index = shop->getTargetIndex();
    ASSERT_GE(index, 0);
    KXTableView* table = shop->getTableView();
    // How far the list can scroll. The table moves its content left, so the offset is negative:
    // the target's cell stands at the left edge, except near the end, where the list stops at its
    // last position. For index 0 the expected offset is 0.
    const float room = table->getContentSize().width - table->getViewSize().width;
    EXPECT_FLOAT_EQ(-table->getContentOffset().x, std::min(index * KXUIMarketViewLayer::kCellWidth, room));
    engine::TableViewCell* cell = table->cellAtIndex(static_cast<unsigned int>(index));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(dynamic_cast<KXIndicator*>(cell->getChildByTag(TutorialMarketView::kArrowTag)), nullptr);

    // Any cell but the target's will do: the second when the target is first, else the first. The
    // table may hold no cell for a row out of sight, and then there is nothing to touch.
    engine::TableViewCell* other = table->cellAtIndex(static_cast<unsigned int>(index == 0 ? 1 : 0));
    if (other) shop->tableCellTouched(table, other);
    EXPECT_EQ(top(), shop) << "another building is not chosen";
    shop->tableCellTouched(table, cell);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(camp()->getMode(), KXBaseCampMap::kModeSetting);
    // Choosing the building closes the shop, starts the placing and moves the step from its first
    // sub-step to its second.
    EXPECT_EQ(m_tutorial->getSubState(), 2);
}

TEST_F(TutorialHomeTest, ABuildingIsBuiltAtTheStepsTileAndFinishesOnlyWhenAsked) {
    ASSERT_NE(start(20), nullptr);
    // Sends the event that the shop's choice would cause, so this test reaches the placing without
    // going through the shop.
    KXTutorial::notify(KXTutorial::kEventStartPlacing);
    ASSERT_EQ(camp()->getMode(), KXBaseCampMap::kModeSetting);
    camp()->getSettingTile()->pushCancelMenu(nullptr);
    EXPECT_EQ(camp()->getMode(), KXBaseCampMap::kModeSetting) << "no cancelling";
    // Read before OK is pressed, because the cost is taken at that moment. Exactly the price of a
    // level 1 cannon must be missing afterwards.
    const int coin = status()->getCoin();
    camp()->getSettingTile()->pushOKMenu(nullptr);
    // The player picked no tile: the cannon is looked for at the place given in the step's row,
    // (36, 34).
    KXStaticObject* cannon = at(36, 34);
    ASSERT_NE(cannon, nullptr);
    EXPECT_TRUE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(status()->getCoin(),
              coin - KXGameParameter::sharedParameter()->getBuildingData(kCannon, 1)->BuildingCost);
    EXPECT_EQ(m_tutorial->getSubState(), 3);
    KXTileMenuView* menu = view()->getTileMenuView();
    EXPECT_TRUE(menu->isOpen()) << "the new building is selected";
    EXPECT_EQ(menu->getBuilding(), cannon);

    // Two minutes go by with the cannon still under construction. The tutorial waits for the
    // finish button, so the passing of time must not carry it past that step.
    step(120.0);
    EXPECT_TRUE(cannon->hasFlag(KXStaticObject::kFlagBuilding)) << "its timer does not finish it";
    // The menu shows other buttons too, but a press on the information button has to leave the
    // step at 20.
    menu->pushMenu(menu->getMenu()->getChildByTag(KXStaticObject::kMenuInfo));
    EXPECT_EQ(state(), 20) << "the information button does nothing";
    // The finish button completes the building at level 1 and moves the tutorial to the next row
    // of the step file, from 20 to 30.
    menu->pushMenu(menu->getMenu()->getChildByTag(KXStaticObject::kMenuInstantUpgrade));
    EXPECT_EQ(cannon->getGrade(), 1);
    EXPECT_FALSE(cannon->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(state(), 30);
}

TEST_F(TutorialHomeTest, OnlyTheTargetOpensItsMenuAndTheUpgradeRunsThroughItsSubSteps) {
    ASSERT_NE(start(30), nullptr);
    // Selects the building on that tile, as a tap would. A building other than the target must not
    // open its menu during an upgrade step.
    camp()->setMovingMode(29, 28, false);
    EXPECT_FALSE(view()->getTileMenuView()->isOpen()) << "a hut is not the target";
    endTexts();
    camp()->setMovingMode(32, 21, false);
    EXPECT_TRUE(view()->getTileMenuView()->isOpen());
    EXPECT_EQ(m_tutorial->getSubState(), 2) << "selecting the target moves the upgrade on";
    // The menu may not be closed now, since its upgrade button is the way forward.
    EXPECT_FALSE(m_tutorial->enableCloseMenu());

    view()->getTileMenuView()->pushMenu(
        view()->getTileMenuView()->getMenu()->getChildByTag(KXStaticObject::kMenuUpgrade));
    auto* panel = dynamic_cast<TutorialGradeUp*>(top());
    ASSERT_NE(panel, nullptr);
    // Like the shop, the panel cannot be left by the back key or a close button; the upgrade is
    // the one way on.
    EXPECT_FALSE(panel->isEnableRemoveByBack());
    EXPECT_EQ(panel->getDefaultMenu()->getChildByTag(KXUILayer::kQuitMenuTag), nullptr);
    // Fetched before the upgrade, so the checks below show that the same building object is worked
    // on, selected again and raised to level 2.
    KXStaticObject* armyCamp = at(32, 21);
    panel->pushUpgrade(nullptr);
    EXPECT_EQ(top(), nullptr);
    EXPECT_TRUE(armyCamp->hasFlag(KXStaticObject::kFlagBuilding));
    EXPECT_EQ(m_tutorial->getSubState(), 4) << "the upgraded building is selected again";
    EXPECT_EQ(view()->getTileMenuView()->getBuilding(), armyCamp);
    // Sent in place of a press on the finish button. The army camp reaches level 2, and as the
    // next row, 40, is of the end type, the tutorial is over.
    KXTutorial::notify(KXTutorial::kEventFinishNow);
    EXPECT_EQ(armyCamp->getGrade(), 2);
    EXPECT_TRUE(m_tutorial->isEnded());
}

TEST_F(TutorialHomeTest, TheBackKeyAsksBeforeQuittingAndHidesTheSpeechBoxMeanwhile) {
    ASSERT_NE(start(20), nullptr);
    // The pointer is kept because the box is hidden, not removed, while the question is open.
    KXText* box = m_tutorial->getSpeechBox();
    ASSERT_NE(box, nullptr);
    view()->pushBackButton();
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->getTag(), TutorialView::kQuitPopupTag);
    EXPECT_FALSE(box->isVisible());
    view()->pushBackButton();
    EXPECT_EQ(top(), nullptr);
    // The box comes back as the scene is stepped, so a moment must pass before it is looked at.
    step(0.1);
    EXPECT_TRUE(box->isVisible());
    view()->pushBackButton();
    press(top()->getDefaultMenu(), KXMessageLayer::kOKTag);
    step(0.1);
    // The scene is compared by address and not read, so the check holds whether or not the
    // tutorial still exists after OK.
    EXPECT_NE(director()->getRunningScene(), m_tutorial) << "OK goes to the title";
}

TEST_F(TutorialHomeTest, TheViewIsNotTheSharedHomeAndCallsThePlayerByAProvisionalName) {
    ASSERT_NE(start(10), nullptr);
    // Code that asks for the shared home layer must not be handed the tutorial's view.
    EXPECT_EQ(KXMainGameLayer::sharedMainGameLayer(), nullptr);
    EXPECT_FALSE(view()->checkStory());
    const std::string id = KXNetwork::sharedNetrork()->getUserID();
    // The provisional name is recognised by the user's id inside it; the rest of its wording is
    // left open.
    EXPECT_NE(status()->getName().find(id), std::string::npos);
    // Going to the background and back would normally be the moment for a login check. Two seconds
    // are given for a connecting layer to appear, and none may.
    view()->onEnterBackground();
    view()->onEnterForeground();
    step(2.0);
    EXPECT_EQ(m_tutorial->getChildByTag(KXRootScene::kConnectingLayerTag), nullptr) << "no login check";
}

TEST_F(TutorialHomeTest, ArrowsOnTheViewMoveOutwardByTheLetterboxAndOnTheCampStayPut) {
    // Set before the scene starts, so that the view is laid out for the wide frame. This leaves a
    // strip of 40 units at each side.
    director()->getOpenGLView()->setFrameSize(1360, 720);
    ASSERT_NE(start(10), nullptr);
    ASSERT_FLOAT_EQ(view()->getOffsetX() * view()->getInverseRootScale(), 40.0f);
    // Points near a side follow the buttons out into the strip: 100 becomes 100 - 40 = 60 on the
    // left, and 1195 becomes 1195 + 40 = 1235 on the right. A point in the middle, 640, stays, and
    // y is never changed.
    struct Case {
        engine::Point point;
        engine::Point shown;
    } const cases[] = {{{100, 200}, {60, 200}}, {{1195, 200}, {1235, 200}}, {{640, 500}, {640, 500}}};
    for (const Case& c : cases) {
        view()->setIndicator(c.point, KXIndicator::kDown, false);
        EXPECT_EQ(view()->getArrow()->getParent(), view());
        EXPECT_EQ(view()->getArrow()->getPosition(), c.shown) << c.point.x;
    }
    // The last argument puts the arrow on the camp, whose coordinates do not depend on the
    // letterbox, so the same point is used as given.
    view()->setIndicator(engine::Point(100, 200), KXIndicator::kUp, true);
    EXPECT_EQ(view()->getArrow()->getParent(), camp());
    EXPECT_EQ(view()->getArrow()->getPosition(), engine::Point(100, 200));
    // Direction 0 means no arrow. The arrow is not destroyed but parked far off the screen.
    view()->setIndicator(engine::Point(100, 200), 0, false);
    EXPECT_EQ(view()->getArrow()->getPosition(), engine::Point(-1000, -1000));
}

TEST_F(TutorialHomeTest, TheWorldMapStandsInForTheViewUntilTheBattleEnds) {
    // Replaces the rows written by the constructor. This works because the scene has not been
    // started yet.
    writeSteps(stepRow(60, KXTutorial::kTypeWorldMap, 0) + "," + stepRow(65, KXTutorial::kTypeBattle, 0) + "," +
               stepRow(70, KXTutorial::kTypeEnd, 0));
    m_env.writeTexts("TUTORIAL_65_11,Back home\n");
    ASSERT_NE(start(60), nullptr);
    view()->sendPushMenu(KXMainGameLayer::kMenuAttack);
    // The view leaves the scene but must stay alive, as the same object returns after the battle.
    // The tutorial's own reference keeps it.
    EXPECT_EQ(view()->getParent(), nullptr);
    EXPECT_EQ(view()->retainCount() > 0, true) << "kept for the way back";
    EXPECT_NE(dynamic_cast<TutorialWorldMap*>(m_tutorial->getChildByTag(KXTutorial::kWorldMapTag)), nullptr);
    // The battle's end takes the world map away, puts the view back under the tutorial and leaves
    // the step at 65, whose text greets the player at home.
    KXTutorial::notify(KXTutorial::kEventBattleEnded);
    EXPECT_EQ(view()->getParent(), m_tutorial);
    EXPECT_EQ(m_tutorial->getChildByTag(KXTutorial::kWorldMapTag), nullptr);
    EXPECT_EQ(state(), 65);
}

TEST_F(TutorialHomeTest, TheBuildersAndQuestArrowsHeadForTheirButtons) {
    writeSteps(stepRow(10, KXTutorial::kTypeBuild, kHut, 36, 30) + "," + stepRow(50, KXTutorial::kTypeQuest, 0) + "," +
               stepRow(60, KXTutorial::kTypeEnd, 0));
    ASSERT_NE(start(50), nullptr);
    // Each case names the step, the button its arrow leads to and the heading the arrow must have.
    const struct {
        int state;
        int button;
        int direction;
    } cases[] = {{10, KXMainGameLayer::kMenuBuilder, KXIndicator::kUp},
                 {50, KXMainGameLayer::kMenuQuest, KXIndicator::kRight}};
    for (const auto& c : cases) {
        // Starts a new scene for every case, so view() has to be asked again each time and no
        // pointer may be carried over.
        ASSERT_NE(start(c.state), nullptr);
        // The arrow for the button comes after the texts. The limit of eight keeps the test from
        // hanging if a box were always replaced by another.
        for (int i = 0; i < 8 && m_tutorial->getSpeechBox(); ++i) endTexts();
        m_tutorial->updateView();
        KXIndicator* arrow = view()->getArrow();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getDirection(), c.direction) << c.state;
        engine::Node* button = view()->getMenuItemByTag(c.button);
        ASSERT_NE(button, nullptr);
        // Arrow and button may have different parents, so both positions are brought into world
        // space before they are compared.
        const engine::Point from = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
        const engine::Point to = button->getParent()->convertToWorldSpace(button->getPosition());
        // The arrow stands one length of itself short of the button. An arrow of 40 by 60 facing
        // up would have to be 60 below the button with the same x, and one facing right 60 to its
        // left with the same y.
        const float reach = std::max(arrow->getContentSize().width, arrow->getContentSize().height);
        const engine::Point expected =
            c.direction == KXIndicator::kUp ? engine::Point(0, reach) : engine::Point(reach, 0);
        EXPECT_NEAR(to.x - from.x, expected.x, 1.0f) << c.state;
        EXPECT_NEAR(to.y - from.y, expected.y, 1.0f) << c.state;
    }
}

}  // namespace
}  // namespace tutorialtest
