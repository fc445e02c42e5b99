/*
 * Drives a building's row of action buttons in a running scene and checks which buttons appear,
 * where they stand, how they are coloured and what a press does. The fixture writes the building
 * table, runs a scene and adds one view; open() then puts a building into the scene, opens its row
 * and lets two seconds pass, so that later taps meet buttons at rest. Buttons are found by the
 * menu bit they carry as their tag, and taps enter through the window's touch handlers instead of
 * calling the button. RecordingBuilding stands in for a real building wherever a test must choose
 * the bits or see which ones arrive.
 */
#include <string>
#include <vector>

#include "CampFixture.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXTileMenuView.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/core/GLView.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXScaleSprite.h"

namespace {

using camptest::CampTest;

// Expected on a button that does not respond, either because the building is broken or because the
// tutorial points at another button.
const engine::Color3B kTint{166, 166, 166};
// Expected on a cost the player cannot pay, such as 1000 with 10 coins in hand.
const engine::Color3B kRed{255, 0, 0};

// A building that answers a chosen mask and remembers which bits reached it.
class RecordingBuilding : public KXStaticObject {
public:
    static RecordingBuilding* create(int type, int grade, int mask) {
        return createKind<RecordingBuilding>(KXUserStatus::createTileData(0, 0, type, grade, "rec"), mask);
    }
    RecordingBuilding(const KXTileData& tile, int mask) : KXStaticObject(tile), m_mask(mask) {}

    // The mask stays the same whatever the grade or state of the building, so a bit missing from
    // the row was dropped by the view and not by the building.
    int getMenuFlag() override { return m_mask; }
    // Appends instead of keeping the last bit, so a test sees order and repeats too. The base
    // handler is not called, so a press has no effect here beyond the record.
    void menuEventHandler(int menuType) override { pushed.push_back(menuType); }

    std::vector<int> pushed;

private:
    int m_mask;
};

class TileMenuViewTest : public CampTest {
protected:
    TileMenuViewTest() {
        engine::TouchDispatcher::getInstance();
        // Adds two more building kinds by replacing the last "]}" of the shared table with their
        // records and a new "]}". The shared table must keep ending its list that way: without a
        // match rfind gives npos and replace throws out_of_range.
        m_env.write("buildings.json", std::string(camptest::kBuildings)
                                          .replace(std::string(camptest::kBuildings).rfind("]}"), 2,
                                                   R"(,{"TypeId":21,"Grade":1,"Type":"WitchLab","Width":3,"Height":3},
                                              {"TypeId":29,"Grade":1,"Type":"HeroShop","Width":3,"Height":3}]})"));
        scene = engine::Scene::create();
        runScene(scene);
        view = KXTileMenuView::create();
        scene->addChild(view);
    }
    // The dispatcher is a singleton, so without this its state would carry over into the next
    // test.
    ~TileMenuViewTest() override { engine::TouchDispatcher::destroyInstance(); }

    // Opens the row and lets the fly-in finish.
    void open(KXStaticObject* building, int tutorialBit = 0) {
        scene->addChild(building);
        view->openMenu(building, tutorialBit);
        step(2.0);
    }
    // Gives null when the row has no button for the bit, and needs an open row, because getMenu()
    // is null after closeMenu(). The tests use the result unchecked, so a missing button ends in a
    // crash and not in a failed expectation.
    engine::MenuItemSprite* item(int bit) const {
        return dynamic_cast<engine::MenuItemSprite*>(view->getMenu()->getChildByTag(bit));
    }
    std::vector<int> bits() const {
        std::vector<int> out;
        for (engine::MenuItem* each : view->getItems()) out.push_back(each->getTag());
        return out;
    }
    // A real finger on the button's centre, through the window.
    static void tap(const engine::Point& point) {
        const float xs[] = {point.x};
        // Window coordinates count down from the top while the scene counts up from the bottom, so
        // a button at y 85 is touched at 635. This holds only for a window 720 high without bars.
        const float ys[] = {720.0f - point.y};
        const int ids[] = {1};
        director()->getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
        director()->getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
    }
    // The colour of the amount of a cost moved onto a button.
    static engine::Color3B costColour(engine::Node* button) {
        for (engine::Node* child : button->getChildren()) {
            auto* label = dynamic_cast<engine::LabelTTF*>(child);
            if (label && label->getString() == std::to_string(1000)) return label->getColor();
        }
        // FAIL() cannot be used in a function that returns a value, so the failure is recorded and
        // the test goes on with a default colour.
        ADD_FAILURE() << "no cost on the button";
        return {};
    }

    engine::Scene* scene = nullptr;
    KXTileMenuView* view = nullptr;
};

TEST_F(TileMenuViewTest, RowIsCentredAndEachButtonHandsItsBitToTheBuilding) {
    KXStaticObject* building = make(camptest::kCannon, 0);
    open(building);
    ASSERT_EQ(view->getItemCount(), 3);
    EXPECT_EQ(bits(), (std::vector<int>{1, 32, 128}));
    // Buttons stand 147 apart. Three of them span 441, so around the centre at 640 the row starts
    // at 419.5 and the first button's middle lies 73.5 further, at 493.
    const float xs[] = {493.0f, 640.0f, 787.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(view->getItems()[i]->getPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(view->getItems()[i]->getPosition().y, 85.0f);
    }

    // Opened while the first row is still showing: openMenu replaces the old row, which the case
    // loop of the next test relies on as well.
    RecordingBuilding* recording = RecordingBuilding::create(camptest::kCannon, 1, 1 | 2 | 8);
    open(recording);
    EXPECT_EQ(view->getNameLabel()->getString().find("(Lv 1)") != std::string::npos, true);
    for (int bit : {1, 2, 8}) tap(item(bit)->getPosition());
    EXPECT_EQ(recording->pushed, (std::vector<int>{1, 2, 8}));
}

TEST_F(TileMenuViewTest, LastGradeDropsTheUpgradeButOnlyOutsideTheWitchLab) {
    // Bit 2 is the upgrade. Grade 3 is the cannon's last, so that bit goes, and the single button
    // left stands at 640. Type 21 has only grade 1 in the table, its last grade too, yet it keeps
    // bit 2; its four buttons start at 640 - 294 + 73.5 = 419.5.
    struct Case {
        int type, grade, mask;
        std::vector<int> bits;
    } cases[] = {
        {camptest::kCannon, 2, 1 | 2, {1, 2}},
        {camptest::kCannon, 3, 1 | 2, {1}},
        {21, 1, 1 | 2 | 4 | 8, {1, 2, 4, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.grade);
        open(RecordingBuilding::create(c.type, c.grade, c.mask));
        EXPECT_EQ(bits(), c.bits);
        EXPECT_EQ(view->getItemCount(), static_cast<int>(c.bits.size()));
        // The row closes up around the buttons it keeps.
        EXPECT_FLOAT_EQ(view->getItems()[0]->getPosition().x, 640.0f - c.bits.size() * 147.0f / 2 + 73.5f);
    }
    open(KXTileCreator::createStaticObject(KXUserStatus::createTileData(0, 0, 21, 1, "lab")));
    EXPECT_EQ(item(2)->getChildren().empty(), false);
}

TEST_F(TileMenuViewTest, BrokenBuildingButtonsAreTintedAndDoNothing) {
    RecordingBuilding* building = RecordingBuilding::create(camptest::kCannon, 1, 1 | 2);
    scene->addChild(building);
    building->setBrokenStatus();
    open(building);
    for (int bit : {1, 2}) {
        EXPECT_EQ(item(bit)->getColor(), kTint);
        tap(item(bit)->getPosition());
    }
    EXPECT_TRUE(building->pushed.empty());
}

TEST_F(TileMenuViewTest, TutorialBitLeavesOnlyItsButtonActiveWithTheArrow) {
    RecordingBuilding* building = RecordingBuilding::create(camptest::kCannon, 1, 1 | 2);
    open(building, 2);
    EXPECT_TRUE(item(2)->isEnabled());
    EXPECT_FALSE(item(1)->isEnabled());
    EXPECT_EQ(item(1)->getColor(), kTint);
    auto hasArrow = [](engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (dynamic_cast<KXIndicator*>(child)) return true;
        }
        return false;
    };
    EXPECT_TRUE(hasArrow(item(2)));
    EXPECT_FALSE(hasArrow(item(1)));
    // The disabled button is tapped first, so a record of just {2} shows that its tap was
    // swallowed and not merely late.
    tap(item(1)->getPosition());
    tap(item(2)->getPosition());
    EXPECT_EQ(building->pushed, std::vector<int>{2});
}

TEST_F(TileMenuViewTest, FinishNowCaptionIsTheGemPriceOfTheTimeLeft) {
    const int buildSeconds = 10 * 60;  // grade 1 of the cannon
    struct Case {
        int secondsLeft;
        int gems;
    } cases[] = {{0, 0}, {30, KXGameParameter::sharedParameter()->getCompleteGemCostMin()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        // A building at grade 0 is still being built, and the stamp is the moment the work began:
        // with 30 s left of 600 it lies 570 s in the past.
        KXStaticObject* building = KXTileCreator::createStaticObject(KXUserStatus::createTileData(
            0, 0, camptest::kCannon, 0, "new", KXTimeStamp() - (buildSeconds - c.secondsLeft)));
        open(building);
        auto* price = dynamic_cast<engine::LabelTTF*>(item(128)->getChildByTag(KXTileMenuView::kPriceLabelTag));
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->getString(), std::to_string(c.gems));
    }
    // Were the minimum price 0, both cases would expect the same caption and the test could not
    // tell them apart.
    EXPECT_NE(KXGameParameter::sharedParameter()->getCompleteGemCostMin(), 0);
}

TEST_F(TileMenuViewTest, UpgradeCostTurnsWhiteOnceThePlayerCanPay) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->setCoinLimit(5000);
    status->setCoin(10);
    KXStaticObject* building = make(camptest::kCannon, 1);
    open(building);
    EXPECT_EQ(costColour(item(2)), kRed);
    view->closeMenu();
    status->setCoin(2000);
    // The row is closed and reopened after the coins change, so this covers the colour chosen on
    // opening, not a change while the row is up. No time needs to pass, since only the colour is
    // read and not the position.
    view->openMenu(building, 0);
    EXPECT_EQ(costColour(item(2)), engine::Color3B::WHITE);
}

TEST_F(TileMenuViewTest, WeedsShowTheirRemovalCostOnEveryButton) {
    KXUserStatus::sharedStatus()->setCoinLimit(5000);
    KXUserStatus::sharedStatus()->setCoin(0);
    open(KXTileCreator::createStaticObject(KXUserStatus::createTileData(0, 0, KXTileData::kWeedType, 1, "w")));
    // An empty row would let the loop below pass without checking anything.
    ASSERT_FALSE(view->getItems().empty());
    for (engine::MenuItem* button : view->getItems()) {
        bool red100 = false;
        for (engine::Node* child : button->getChildren()) {
            auto* label = dynamic_cast<engine::LabelTTF*>(child);
            red100 |= label && label->getString() == "100" && label->getColor() == kRed;
        }
        EXPECT_TRUE(red100);
    }
    EXPECT_FALSE(view->getNameLabel()->getString().empty());
}

TEST_F(TileMenuViewTest, ClosingEmptiesTheRowAndInfoRowOffersOnlyInformation) {
    open(RecordingBuilding::create(camptest::kCannon, 1, 1 | 2));
    view->closeMenu();
    EXPECT_EQ(view->getItemCount(), 0);
    EXPECT_EQ(view->getMenu(), nullptr);
    EXPECT_FALSE(view->getNameLabel()->isVisible());
    step(2.0);

    KXTileMenuInfoView* info = KXTileMenuInfoView::create();
    scene->addChild(info);
    RecordingBuilding* building = RecordingBuilding::create(camptest::kCannon, 1, 1 | 2);
    scene->addChild(building);
    // The building offers bits 1 and 2 and the tutorial bit is 2, yet this row holds bit 1 alone.
    // Its tap does not reach the building's handler, unlike a tap in the ordinary row.
    info->openMenu(building, 2);
    ASSERT_EQ(info->getItemCount(), 1);
    EXPECT_EQ(info->getItems()[0]->getTag(), 1);
    step(2.0);
    tap(info->getItems()[0]->getPosition());
    EXPECT_TRUE(building->pushed.empty());
}

}  // namespace

namespace {

TEST_F(TileMenuViewTest, RowKeepsAboveTheVisibleBottomUnderALetterbox) {
    // Must come before the row is opened. The scene's visible bottom then lies at -120, which puts
    // the buttons at -35. tap() would miss them here, as its conversion knows nothing of the bars.
    director()->getOpenGLView()->setFrameSize(1280, 960);  // 120 pixels of bar above and below at scale 1
    open(make(camptest::kCannon, 0));
    for (engine::MenuItem* button : view->getItems()) EXPECT_FLOAT_EQ(button->getPosition().y, 85.0f - 120.0f);
}

}  // namespace

namespace {

TEST_F(TileMenuViewTest, HeroShopBalloonShowsOnceACampaignTextArrivesWhileOpen) {
    // The campaign text lives in a singleton, so it is emptied before the test and again at its
    // end to keep other tests from seeing it.
    Tovin::HeroDataManager::Instance()->setCampaignText("");
    open(RecordingBuilding::create(29, 1, 1 | 4 | 8));
    EXPECT_FALSE(view->getBalloon()->isVisible());
    Tovin::HeroDataManager::Instance()->setCampaignText("campaign");
    engine::NotificationCenter::getInstance()->postNotification(KXTileMenuView::kReloadTileMenu);
    EXPECT_TRUE(view->getBalloon()->isVisible());
    view->closeMenu();
    // The text is still set at this point, so it is the closing that hides the balloon.
    EXPECT_FALSE(view->getBalloon()->isVisible());
    Tovin::HeroDataManager::Instance()->setCampaignText("");
}

}  // namespace
