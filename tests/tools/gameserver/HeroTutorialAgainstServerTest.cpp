// The hero tutorial on a real home layer against the local game server, with the tutorial's story scripts empty
// (read as missing): from the home screen's start through the free draw, the status view, the hero shop, the list
// and the placed camp to the slideshows and the first rare offer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Card/View/KXMessageView.h"
#include "Card/View/LayerSwitchView.h"
#include "Hero/HeroController.h"
#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "Hero/View/HeroListView.h"
#include "Hero/View/HeroLotAnimation.h"
#include "Hero/View/HeroLotteryView.h"
#include "Hero/View/HeroStatusView.h"
#include "HomeServerFixture.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXTableView.h"
#include "story/KXIllustrationLayer.h"
#include "story/KXStoryLayer.h"
#include "support/TempDir.h"

namespace {

using Tovin::HeroController;

constexpr int kHeroTutorial = 4;
constexpr int kQuitMenuTag = 64195184;

// The heroes scenario's player (a hero shop, four heroes, three in camps) in a fresh save, so in-game tutorial 4 is
// not seen. Empty scripts of the tutorial's story parts stand in front of the packaged ones.
class HeroTutorialTest : public servertest::HomeServerFixture {
protected:
    void SetUp() override {
        m_answerFiles.push_back(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/heroes.json");
        for (const std::string& file : m_extraAnswers) m_answerFiles.push_back(file);
        HomeServerFixture::SetUp();
        if (!m_emptyStories) return;
        for (int part = 1; part <= 5; ++part) {
            std::ofstream(m_stories.path() + "/st_tutorial_4_" + std::to_string(part) + "_ja.ls");
        }
        std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
        paths.insert(paths.begin(), m_stories.path());
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    void TearDown() override {
        HomeServerFixture::TearDown();
        heroes()->purgeData();
        heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
    }

    static Tovin::HeroDataManager* heroes() { return Tovin::HeroDataManager::Instance(); }
    static HeroController& controller() { return home()->getHeroController(); }
    static Tovin::HeroData* hero(const std::string& id) { return heroes()->getHeroByUniqueId(id); }
    static bool tutorialSeen() { return KXSaveData::sharedData()->getOnGameTutorial(kHeroTutorial); }
    static KXSettingTile* overlay() { return home()->getBaseCampMap()->getSettingTile(); }
    static bool cancelEnabled() {
        auto* cancel = dynamic_cast<engine::MenuItem*>(overlay()->getMenu()->getChildByTag(KXSettingTile::kCancelTag));
        return cancel && cancel->isEnabled();
    }
    static engine::Node* quitButton() { return controller().getTabContainer()->getMenuItemByTag(kQuitMenuTag); }
    // The home screen as its popup chain ends on this camp, without the attack report's own tutorial.
    void enterHomeAtChainEnd() {
        enterHome();
        home()->getUIManager()->clearUI(false);
        home()->resetMenuHandler();
    }
    static bool animationShown() {
        return stepUntil([] { return dynamic_cast<HeroLotAnimation*>(top()) != nullptr; });
    }
    static bool animationEnded() {
        return stepUntil([] { return !dynamic_cast<HeroLotAnimation*>(top()); }, 2000);
    }

    bool m_emptyStories = true;
    std::vector<std::string> m_extraAnswers;
    testsupport::TempDir m_stories;
};

TEST_F(HeroTutorialTest, RunsItsNineStepsFromTheFreeDrawToThePlacedCampAndOpensTheFirstRareOffer) {
    enterHomeAtChainEnd();
    const int elevenPrice = Tovin::HeroUtil::getLotteryCost(KXApi::kHeroSequencePremiumLot);
    ASSERT_TRUE(home()->checkStory()) << "a hero shop stands: the tutorial starts at once";
    ASSERT_TRUE(controller().isHeroTutorial());
    EXPECT_FALSE(cancelEnabled()) << "the tutorial's camp must be placed";

    // Steps 0 (its story missing) and 1: the premium tab with the arrow on its page.
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialDraw);
    ASSERT_TRUE(controller().isExistHeroView());
    EXPECT_EQ(controller().getViewType(), HeroController::kPremiumLotteryView);
    auto* page = dynamic_cast<HeroLotteryView*>(top());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(controller().getTutorialNode(), nullptr);
    EXPECT_EQ(controller().getTutorialNode()->getParent(), page);
    EXPECT_EQ(controller().getTutorialNode()->getPosition(), engine::Point(340.0f, 100.0f));
    EXPECT_EQ(page->getSeqPrice()->getString(), std::to_string(elevenPrice));
    EXPECT_FALSE(page->getNormalPrice()->isVisible()) << "the tutorial's draw is free";

    // Blocked while it runs: tabs, the close button, the eleven draw, placing.
    EXPECT_FALSE(controller().beginChangeTab(controller().getTabContainer(), HeroController::kHeroListView));
    if (engine::Node* quit = quitButton()) {
        EXPECT_FALSE(quit->isVisible());
    }
    controller().startSequenceLottery(nullptr);
    EXPECT_EQ(dynamic_cast<KXMessageView*>(top()), nullptr) << "no eleven draw in the tutorial";
    controller().putHero(hero("hero-4"));
    EXPECT_NE(home()->getBaseCampMap()->getMode(), KXBaseCampMap::kModeSetting);

    // Step 2's draw: free, at once, the tutorial seen, then the status view of the one new hero.
    controller().startLottery(nullptr);
    ASSERT_TRUE(animationShown());
    EXPECT_TRUE(served("POST /hero/gacha/draw/8 200"));
    EXPECT_TRUE(tutorialSeen());
    ASSERT_EQ(controller().getResults().size(), 1u);
    EXPECT_TRUE(controller().getResults()[0].isNew);
    ASSERT_TRUE(animationEnded());
    auto* info = dynamic_cast<HeroStatusView*>(top());
    ASSERT_NE(info, nullptr);

    // Its end: the screen quits, story 3 is missing, and step 3 picks the hero shop with its menu alone.
    info->quitLayer();
    step();
    EXPECT_FALSE(controller().isExistHeroView());
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialList);
    EXPECT_EQ(home()->getBaseCampMap()->getMode(), KXBaseCampMap::kModeMoving);
    EXPECT_TRUE(home()->getBaseCampMap()->isMenuOnly());

    // Step 4: the shop's hero list shows the arrow in its table.
    engine::Node* listButton = engine::Node::create();
    listButton->setTag(KXMainGameLayer::kMenuHeroList);
    home()->pushMenu(listButton);
    ASSERT_TRUE(controller().isExistHeroView());
    auto* list = dynamic_cast<HeroListView*>(top());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(controller().getTutorialNode(), nullptr);
    EXPECT_EQ(controller().getTutorialNode()->getParent(), list->getTableView());
    EXPECT_EQ(controller().getTutorialNode()->getRotation(), 90.0f);
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialSet);

    // Step 5: the placed hero camp gives the cancel button and the home buttons back.
    controller().putHero(hero("hero-4"));
    ASSERT_EQ(home()->getBaseCampMap()->getMode(), KXBaseCampMap::kModeSetting);
    overlay()->pushOKMenu(nullptr);
    ASSERT_TRUE(stepUntil([] { return KXUserStatus::sharedStatus()->isHeroSet("hero-4"); }));
    EXPECT_TRUE(served("POST /hero/put 200"));
    EXPECT_TRUE(cancelEnabled());
    EXPECT_EQ(home()->getMenuHandler(), nullptr);

    // Steps 6 to 8: the two slideshows around the missing last story, then the offer for 72 hours.
    auto* howTo = dynamic_cast<KXIllustrationLayer*>(top());
    ASSERT_NE(howTo, nullptr);
    EXPECT_EQ(howTo->getQueuedCount(), 1u) << "the second picture waits behind the first";
    howTo->nextIllust();
    howTo->nextIllust();
    step();
    auto* last = dynamic_cast<KXIllustrationLayer*>(top());
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, howTo);
    EXPECT_FALSE(controller().isHeroTutorial());
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kNoTutorial);
    EXPECT_EQ(controller().getTutorialNode(), nullptr);
    EXPECT_TRUE(status()->hasCoupon());
    ASSERT_TRUE(heroes()->isFirstHeroRareGachaAvailable());
    // A frame has passed since it opened.
    EXPECT_GE(heroes()->getRestTimeForFirstHeroGacha(), HeroController::kTutorialOfferSeconds - 1);
    EXPECT_LE(heroes()->getRestTimeForFirstHeroGacha(), HeroController::kTutorialOfferSeconds);
    EXPECT_EQ(heroes()->getFirstHeroRareGachaPrice(), elevenPrice);

    // Afterwards the screen is the ordinary one.
    last->nextIllust();
    step();
    home()->getUIManager()->clearUI(false);
    engine::Node* lotteryButton = engine::Node::create();
    lotteryButton->setTag(KXMainGameLayer::kMenuHeroLottery);
    home()->pushMenu(lotteryButton);
    ASSERT_TRUE(controller().isExistHeroView());
    EXPECT_TRUE(controller().beginChangeTab(controller().getTabContainer(), HeroController::kHeroListView));
    if (engine::Node* quit = quitButton()) {
        EXPECT_TRUE(quit->isVisible());
    }
}

// Before the hero shop stands the tutorial only waits (its introduction story missing here); the placed shop's
// "SetBuilding" then opens the hero screen as a standing shop does at once.
TEST_F(HeroTutorialTest, WithoutAHeroShopThePlacedShopStartsTheSteps) {
    enterHomeAtChainEnd();
    KXGameParameter* master = KXGameParameter::sharedParameter();
    master->minusDoneBuild(KXBuildingType::kHeroShop);
    EXPECT_FALSE(home()->checkStory()) << "the introduction story is missing";
    ASSERT_TRUE(controller().isHeroTutorial());
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialStory);
    EXPECT_FALSE(controller().isExistHeroView());

    auto placed = [](int type) {
        for (const auto& [index, building] : home()->getBaseCampMap()->getBuildings()) {
            if (building->getType() == type) {
                engine::NotificationCenter::getInstance()->postNotification(KXSettingTile::kSetBuildingNotification,
                                                                            building);
                return true;
            }
        }
        return false;
    };
    master->plusDoneBuild(KXBuildingType::kHeroShop);
    ASSERT_TRUE(placed(KXBuildingType::kHeroShop));
    ASSERT_TRUE(controller().isExistHeroView());
    EXPECT_EQ(controller().getViewType(), HeroController::kPremiumLotteryView);
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialDraw) << "story 2 missing: the arrow shows";
    EXPECT_NE(controller().getTutorialNode(), nullptr);

    // Another building placed meanwhile moves nothing on.
    ASSERT_TRUE(placed(KXBuildingType::kCastle));
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialDraw);
}

class HeroTutorialStoriesTest : public HeroTutorialTest {
protected:
    void SetUp() override {
        m_emptyStories = false;
        HeroTutorialTest::SetUp();
    }
    // Ends the story on top as its last tap would; false when none shows.
    static bool endStory() {
        auto* story = dynamic_cast<KXStoryLayer*>(top());
        if (!story) return false;
        story->quitLayer();
        step();
        return true;
    }
    static void press(int tag) {
        engine::Node* item = engine::Node::create();
        item->setTag(tag);
        home()->pushMenu(item);
    }
};

TEST_F(HeroTutorialStoriesTest, EachPackagedStorysEndRunsTheNextStep) {
    enterHomeAtChainEnd();
    ASSERT_TRUE(home()->checkStory());
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialArrow) << "story 2 plays";
    ASSERT_TRUE(endStory());
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialDraw);
    EXPECT_NE(controller().getTutorialNode(), nullptr);

    controller().startLottery(nullptr);
    ASSERT_TRUE(animationShown());
    ASSERT_TRUE(animationEnded());
    ASSERT_NE(dynamic_cast<HeroStatusView*>(top()), nullptr);
    top()->quitLayer();
    step();
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialHeroShop) << "story 3 plays";
    ASSERT_TRUE(endStory());
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialList);

    press(KXMainGameLayer::kMenuHeroList);
    controller().putHero(hero("hero-4"));
    overlay()->pushOKMenu(nullptr);
    ASSERT_TRUE(stepUntil([] { return KXUserStatus::sharedStatus()->isHeroSet("hero-4"); }));
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialHowTo) << "story 4 plays";
    ASSERT_TRUE(endStory());
    auto* howTo = dynamic_cast<KXIllustrationLayer*>(top());
    ASSERT_NE(howTo, nullptr);
    howTo->nextIllust();
    howTo->nextIllust();
    step();
    EXPECT_EQ(controller().getTutorialStep(), HeroController::kTutorialEnd) << "story 5 plays";
    ASSERT_TRUE(endStory());
    EXPECT_FALSE(controller().isHeroTutorial());
    EXPECT_TRUE(heroes()->isFirstHeroRareGachaAvailable());
}

// The tutorial draw's answers in turn: a refusal naming a type the player does not own, one naming an owned type,
// and a 200 with nothing to list.
class HeroTutorialDrawAnswersTest : public HeroTutorialTest {
protected:
    void SetUp() override {
        const std::string file = m_answers.path() + "/tutorial-draws.json";
        std::ofstream(file) << R"({"answers": {"POST /hero/gacha/draw/8": [
            {"status": 403, "body": {"status": 9999}},
            {"status": 403, "body": {"status": 2001}},
            {"status": 200, "body": {"heroes": [], "gem": 100}}]}})";
        m_extraAnswers.push_back(file);
        HeroTutorialTest::SetUp();
    }
    testsupport::TempDir m_answers;
};

TEST_F(HeroTutorialDrawAnswersTest, AnOwnedTypeCountsAsTheDrawAnUnknownOneFailsAndAnEmptyOneGoesOn) {
    enterHomeAtChainEnd();
    ASSERT_TRUE(home()->checkStory());
    ASSERT_EQ(controller().getTutorialStep(), HeroController::kTutorialDraw);
    const struct {
        const char* what;
        bool seen;
        std::size_t results;
        int stepAfter;
    } cases[] = {{"unknown type", false, 0, HeroController::kTutorialDraw},
                 {"owned type", true, 1, HeroController::kTutorialDraw},
                 {"nothing to list", true, 0, HeroController::kTutorialList}};
    for (const auto& c : cases) {
        // The save file marks a tutorial by its key alone: only clearing the flags forgets the last case's mark.
        KXSaveData::sharedData()->clearStoryFlag();
        controller().sendApiRequest(KXApi::kHeroTutorialLot);
        ASSERT_TRUE(stepUntil([] { return !controller().isRequestPending(); })) << c.what;
        step();
        EXPECT_EQ(tutorialSeen(), c.seen) << c.what;
        EXPECT_EQ(controller().getResults().size(), c.results) << c.what;
        EXPECT_EQ(controller().getTutorialStep(), c.stepAfter) << c.what;
        if (c.results == 1) {
            EXPECT_TRUE(controller().getResults()[0].isNew) << c.what;
            EXPECT_EQ(controller().getResults()[0].hero, hero("hero-1")) << c.what;
            EXPECT_NE(dynamic_cast<HeroLotAnimation*>(top()), nullptr) << c.what;
        }
    }
    EXPECT_EQ(heroes()->getHeroCount(), 4);
}

}  // namespace
