/*
 * Drives the developer menu layer through its buttons: a test activates a menu item and checks the
 * panel, stored setting, texture, effect or request that results. The fixture starts a fresh
 * director, a screen environment and a loopback game server, then runs the layer's scene for one
 * frame; browsers and pickers opened by the buttons sit on the layer's panel stack. A second
 * fixture adds story scripts in a temporary folder and opens the story list before its tests
 * begin.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../shell/options/OptionsTest.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardView.h"
#include "Hero/View/HeroListCell.h"
#include "Hero/View/HeroStatusNodes.h"
#include "Hero/View/HeroStatusView.h"
#include "KXDevelopmentSettings.h"
#include "UILayer/Guild/KXSelectBox.h"
#include "core/KXApi.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "debug/KXCardViewDebugLayer.h"
#include "debug/KXDebugLayer.h"
#include "debug/KXDebugStory.h"
#include "debug/KXHeroViewDebugLayer.h"
#include "debug/UserIDPicker.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "shell/EffectManager.h"
#include "shell/KXMenu.h"
#include "shell/KXPullDownMenu.h"
#include "shell/KXTableView.h"
#include "shell/LayoutLoader.h"
#include "support/LoopbackRoad.h"
#include "support/TempDir.h"

using testsupport::CannedResponse;

namespace {

// The initialiser is what matters: it registers the environment before the tests run, and
// googletest takes ownership, so the pointer is not deleted here.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

class KXDebugLayerTest : public testsupport::LoopbackRoadFixture {
protected:
    // The director is destroyed first so that no scene of an earlier test remains. The custom
    // layout classes and the 1280 x 720 view are in place before the scene is created. A failed
    // ASSERT here keeps the test body from running, so tests may use m_scene and m_layer without
    // checking them.
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        m_env = std::make_unique<optionstest::ScreenEnvironment>();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        m_scene = KXDebugLayer::createScene();
        ASSERT_NE(m_scene, nullptr);
        engine::Director::getInstance()->runWithScene(m_scene);
        stepFrame();
        // The layer is taken as the scene's last child, so this has to happen before a toast or
        // loading layer is added to the scene.
        m_layer = dynamic_cast<KXDebugLayer*>(m_scene->getChildren().back());
        ASSERT_NE(m_layer, nullptr);
    }
    void TearDown() override {
        // The scene's nodes go with the director while the environment and server still exist;
        // reversing this would destroy nodes after what they were built on.
        engine::Director::destroyInstance();
        m_env.reset();
        LoopbackRoadFixture::TearDown();
    }
    template <class Panel>
    Panel* topPanel() {
        return dynamic_cast<Panel*>(m_layer->getPanelStack()->getTopUILayer());
    }
    // Activates the item directly, without a simulated touch. The ASSERT leaves only this helper,
    // so a missing tag fails the test but the caller goes on.
    void pressButton(int tag) {
        auto* item = dynamic_cast<engine::MenuItem*>(m_layer->getButtonMenu()->getChildByTag(tag));
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
    }

    std::unique_ptr<optionstest::ScreenEnvironment> m_env;
    // Neither pointer is retained; both are valid only until TearDown destroys the director.
    KXRootScene* m_scene = nullptr;
    KXDebugLayer* m_layer = nullptr;
};

TEST_F(KXDebugLayerTest, TutorialSkipWritesTheTutorialStateAndTheCloseButtonShowsTheTitle) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Index 1 is off, so the first activation turns the skip on and stores the finished state, and
    // the second stores 0.
    EXPECT_EQ(m_layer->getTutorialSkipToggle()->getSelectedIndex(), 1u) << "off unless the state is 100";
    m_layer->getTutorialSkipToggle()->activate();
    EXPECT_EQ(store->getIntegerForKey("TutorialState", -1), KXDebugLayer::kFinishedTutorialState);
    m_layer->getTutorialSkipToggle()->activate();
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store->getIntegerForKey("TutorialState", -1), 0);

    optionstest::press(m_layer, KXUILayer::kQuitMenuTag);
    EXPECT_EQ(m_env->titleScenes, 1);
}

TEST_F(KXDebugLayerTest, TheNoticeButtonsSwapTheServerInTheAddress) {
    const std::string release = KXApi::getStaticResourceUrl(KXApi::kNoticePage);
    ASSERT_NE(release.find("release"), std::string::npos);
    std::string debug = release;
    // The 7 is the length of the word being replaced; the ASSERT above is needed because replace()
    // throws when find() returned npos.
    debug.replace(debug.find("release"), 7, "debug");
    EXPECT_EQ(KXDebugLayer::noticeUrl("release", "debug"), debug);
    EXPECT_EQ(KXDebugLayer::noticeUrl("debug", "release"), release) << "an address without the word stays";
}

TEST_F(KXDebugLayerTest, TheStoryFlagResetDisablesItsButtonAndDisablingTheLayerStopsTheButtons) {
    pressButton(KXDebugLayer::kStoryFlagResetTag);
    EXPECT_FALSE(
        static_cast<engine::MenuItem*>(m_layer->getButtonMenu()->getChildByTag(KXDebugLayer::kStoryFlagResetTag))
            ->isEnabled());
    m_layer->disableLayer();
    EXPECT_FALSE(m_layer->getButtonMenu()->isEnabled());
    m_layer->enableLayer();
    EXPECT_TRUE(m_layer->getButtonMenu()->isEnabled());
}

TEST_F(KXDebugLayerTest, TheEffectAndSoundButtonsPlayWhatTheirBoxesChose) {
    KXSelectBox* effects = m_layer->getEffectBox();
    KXSelectBox* sounds = m_layer->getSoundBox();
    ASSERT_NE(effects->getCString(), nullptr) << "every defined effect is offered";
    EXPECT_EQ(Tovin::EffectManager::Instance()->getEffectNames().front(), effects->getCString());
    const std::vector<std::string> keys = KXAudioEngine::sharedEngine()->getSoundKeys();
    // Two keys are needed because the sound box starts on the first and one step up must reach
    // keys[1].
    ASSERT_GE(keys.size(), 2u);
    sounds->stepUp();
    EXPECT_EQ(sounds->getCString(), keys[1]);

    // Compared with the earlier count because the manager is a singleton and may already hold live
    // effects.
    const std::size_t before = Tovin::EffectManager::Instance()->liveEffectCount();
    pressButton(KXDebugLayer::kEffectTag);
    EXPECT_EQ(Tovin::EffectManager::Instance()->liveEffectCount(), before + 1);

    pressButton(KXDebugLayer::kSoundTag);
    EXPECT_EQ(KXAudioEngine::sharedEngine()->getCurrentBGMKey(), keys[1]);
    auto* toast = m_scene->getChildByTag(KXRootScene::kToastTag);
    ASSERT_NE(toast, nullptr) << "the file name shows as a toast";

    EXPECT_EQ(m_layer->getNumberBox()->getPosition(), engine::Point(64, 64));
    EXPECT_EQ(m_layer->getNumberBox()->getValue(), 0) << "the effect size runs from 0 to 10";
    // The select boxes have menus of their own, so disabling the layer has to reach them too; the
    // button menu alone would leave them usable.
    m_layer->disableLayer();
    EXPECT_FALSE(effects->getMenu()->isEnabled());
    EXPECT_FALSE(sounds->getMenu()->isEnabled());
    m_layer->enableLayer();
    EXPECT_TRUE(sounds->getMenu()->isEnabled());
}

TEST_F(KXDebugLayerTest, TheUnitLoadButtonLoadsEveryUnitsSheetAndKeepsNoFigure) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // Emptied first, so a texture found afterwards can only come from the button.
    textures->removeAllTextures();
    const std::size_t children = m_layer->getChildren().size();
    pressButton(KXDebugLayer::kUnitLoadTag);
    EXPECT_NE(textures->textureForKey("Footman_1.png"), nullptr);
    EXPECT_NE(textures->textureForKey("Bowman_3.png"), nullptr) << "every grade of a unit";
    EXPECT_EQ(m_layer->getChildren().size(), children);
}

// The first second only sets the countdown to its full ten rounds; each later second takes one
// off, so at 6 s five are left. The count reaches zero after 11 s, and by 13 s the loading layer
// must be gone.
TEST_F(KXDebugLayerTest, TheLoadingTestRunsTenRoundsThenRemovesTheLoadingLayer) {
    pressButton(KXDebugLayer::kLoadingTag);
    ASSERT_NE(m_scene->getLoadingLayer(), nullptr);
    engine::Director::getInstance()->advanceSeconds(1.0);
    EXPECT_EQ(m_layer->getLoadingCountdown(), KXDebugLayer::kLoadingRounds);
    engine::Director::getInstance()->advanceSeconds(5.0);
    EXPECT_EQ(m_layer->getLoadingCountdown(), KXDebugLayer::kLoadingRounds - 5);
    engine::Director::getInstance()->advanceSeconds(7.0);
    EXPECT_EQ(m_layer->getLoadingCountdown(), 0);
    EXPECT_EQ(m_scene->getLoadingLayer(), nullptr);
}

TEST_F(KXDebugLayerTest, TheUserPickerListsTheAdministrationPagesIdsAndPicksOne) {
    // Queued before the press because the request is made as the picker opens. An id is read after
    // user_id= up to a character that cannot belong to one: 9z ends at the &, Z9 with its capital
    // letter is left out, and the last, empty one gives nothing.
    gameServer.enqueue(
        CannedResponse::ok("<a href=\"?user_id=abc123\">a</a> <a href=\"?user_id=Z9\">b</a> user_id=9z&x user_id="));
    pressButton(KXDebugLayer::kUserPickerTag);
    ASSERT_EQ(gameServer.requestCount(), 1u);
    EXPECT_EQ(gameServer.requests()[0].method, "GET");
    EXPECT_EQ(gameServer.requests()[0].uri, KXDevelopmentSettings::kAdminPagePath);
    auto* picker = dynamic_cast<UserIDPicker*>(m_layer->getPanelStack()->getTopUILayer());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getUserIds(), (std::vector<std::string>{"abc123", "9z"}));
    ASSERT_NE(picker->getTable(), nullptr);
    EXPECT_EQ(picker->getTable()->getPosition(), engine::Point(140, 50));

    engine::TableViewCell* cell = picker->tableCellAtIndex(picker->getTable(), 1);
    // The cell was fetched by hand, not placed by the table, so its index is set here before the
    // touch handler needs it.
    cell->setIdx(1);
    picker->tableCellTouched(picker->getTable(), cell);
    EXPECT_EQ(KXNetwork::sharedNetrork()->getUserID(), "9z");
}

TEST(UserIDPickerParse, AnEmptyPageGivesNoIds) {
    std::vector<std::string> ids;
    EXPECT_TRUE(UserIDPicker::parseUserIds("", ids));
    EXPECT_TRUE(ids.empty());
}

// Two stage scripts in a folder of the test's own in front of the search paths, and one beyond the listed stages.
class KXDebugStoryTest : public KXDebugLayerTest {
protected:
    // The scripts exist before the list is built, since entries come from the files found at that
    // moment. The folder goes in front of the search paths after the base SetUp but before the
    // button is pressed. Stage 101 is written too, yet the list must leave it out, as the expected
    // entries show.
    void SetUp() override {
        for (const char* script : {kStage3Timing2, kStage300Timing4, "st_map_101_1_ja.ls"}) {
            std::ofstream(m_scripts.file(script)) << coretest::gzip("<bg file(none)>A page.\r\n");
        }
        KXDebugLayerTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), m_scripts.path());
        files->setSearchPaths(paths);
        pressButton(KXDebugLayer::kStoryTestTag);
        m_list = dynamic_cast<KXDebugStory*>(m_layer->getChildByTag(KXDebugLayer::kStoryListTag));
        ASSERT_NE(m_list, nullptr);
    }
    KXDebugStoryCell* shownCell(unsigned int index) {
        return static_cast<KXDebugStoryCell*>(m_list->tableCellAtIndex(m_list->getTable(), index));
    }

    static constexpr const char* kStage3Timing2 = "st_map_3_2_ja.ls";
    static constexpr const char* kStage300Timing4 = "st_map_300_4_ja.ls";
    // After the tutorials and the packaged stories of stage 1.
    static constexpr unsigned int kStage3Cell = 16;
    // First part of tutorial 2, after the three parts of tutorial 1.
    static constexpr unsigned int kBattleLogTutorialCell = 3;
    testsupport::TempDir m_scripts;
    KXDebugStory* m_list = nullptr;
};

TEST_F(KXDebugStoryTest, TheListHoldsEveryTutorialStoryThenTheInstalledStageStories) {
    EXPECT_EQ(m_list->getZOrder(), KXDebugStory::kStoryZOrder);
    pressButton(KXDebugLayer::kStoryTestTag);
    int lists = 0;
    for (engine::Node* child : m_layer->getChildren()) lists += child->getTag() == KXDebugLayer::kStoryListTag;
    EXPECT_EQ(lists, 1) << "a second press adds no second list";
    EXPECT_EQ(m_list->getTable()->getPosition(), engine::Point(20, 108));
    EXPECT_EQ(m_list->getTable()->getViewSize(), engine::Size(1260, 400));

    std::vector<std::vector<int>> entries;
    for (const KXDebugStoryData& entry : m_list->getEntries())
        entries.push_back({entry.kind, entry.first, entry.second});
    // An entry is its kind, then stage and timing for kind 1, or tutorial and part for kind 3.
    // Tutorials come first, stage stories after them in ascending stage order.
    const std::vector<std::vector<int>> expected = {{3, 1, 1}, {3, 1, 2}, {3, 1, 3}, {3, 2, 1}, {3, 2, 2}, {3, 3, 1},
                                                    {3, 3, 2}, {3, 3, 3}, {3, 3, 4}, {3, 4, 1}, {3, 4, 2}, {3, 4, 3},
                                                    {3, 4, 4}, {3, 4, 5}, {1, 1, 1}, {1, 1, 4}, {1, 3, 2}, {1, 300, 4}};
    EXPECT_EQ(entries, expected);
}

TEST_F(KXDebugStoryTest, CellTextsNameTheStageAndTimingOrTheTutorialAndPart) {
    const struct {
        KXDebugStoryData data;
        const char* text;
    } cases[] = {
        {{KXDebugStoryData::kStageStory, 300, 4}, "シングルモード\nマップID300\nタイミング4"},
        {{KXDebugStoryData::kTutorialStory, 1, 3}, "チュートリアル\n初回 - 3"},
        {{KXDebugStoryData::kTutorialStory, 2, 1}, "チュートリアル\nバトルログ - 1"},
        {{KXDebugStoryData::kTutorialStory, 3, 4}, "チュートリアル\n魔法 - 4"},
        {{KXDebugStoryData::kTutorialStory, 4, 5}, "チュートリアル\n英霊 - 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(KXDebugStoryCell::textOf(c.data), c.text);
    EXPECT_EQ(shownCell(kStage3Cell)->getLabel()->getString(), "シングルモード\nマップID3\nタイミング2");
}

TEST_F(KXDebugStoryTest, TouchingAnInstalledScriptPlaysItAndAMissingOneWarns) {
    KXDebugStoryCell* cell = shownCell(kStage3Cell);
    ASSERT_TRUE(cell->isExist());
    m_list->tableCellTouched(m_list->getTable(), cell);
    KXUILayer* story = nullptr;
    // A story plays as a child of the list, found here by its z-order. The table is disabled until
    // quitLayer() runs, so a second row cannot be started over the first.
    for (engine::Node* child : m_list->getChildren()) {
        if (child->getZOrder() == KXDebugStory::kStoryZOrder) story = dynamic_cast<KXUILayer*>(child);
    }
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getTouchPriority(), KXDebugStory::kTouchPriority - 100);
    EXPECT_FALSE(m_list->getTable()->isTouchEnabled());
    story->quitLayer();
    EXPECT_TRUE(m_list->getTable()->isTouchEnabled()) << "the list comes back when the story ends";

    // The script went away after the list was built: showing the row again finds out.
    std::remove(m_scripts.file(kStage3Timing2).c_str());
    cell = shownCell(kStage3Cell);
    EXPECT_FALSE(cell->isExist());
    EXPECT_NE(cell->getLabel()->getColor(), engine::Color3B::WHITE);
    // Taken after the first story has quit, so it is the count without a story; it must stay the
    // same for the missing script and grow by one for the tutorial.
    const std::size_t children = m_list->getChildren().size();
    m_list->tableCellTouched(m_list->getTable(), cell);
    EXPECT_EQ(m_list->getChildren().size(), children);
    auto* toast = dynamic_cast<engine::LabelTTF*>(m_scene->getChildByTag(KXRootScene::kToastTag));
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getString(), "ファイルが存在しません");
    EXPECT_TRUE(m_list->getTable()->isTouchEnabled());

    // Removed so that the null check below proves the tutorial raised no toast of its own.
    m_scene->removeChildByTag(KXRootScene::kToastTag, true);
    m_list->tableCellTouched(m_list->getTable(), shownCell(kBattleLogTutorialCell));
    EXPECT_EQ(m_list->getChildren().size(), children + 1) << "the packaged battle-log tutorial plays";
    EXPECT_EQ(m_scene->getChildByTag(KXRootScene::kToastTag), nullptr);
    EXPECT_FALSE(m_list->getTable()->isTouchEnabled());
}

TEST_F(KXDebugLayerTest, TheCardBrowserListsEveryCardRecordAndOpensItsDetails) {
    pressButton(KXDebugLayer::kCardListTag);
    auto* browser = topPanel<KXCardViewDebugLayer>();
    ASSERT_NE(browser, nullptr);
    const std::vector<KXCardListData>& table = KXGameParameter::sharedParameter()->getCardTable();
    ASSERT_GT(table.size(), 1u);
    ASSERT_LE(table.size(), KXCardViewDebugLayer::kCardLimit);
    ASSERT_EQ(browser->numberOfCellsInTableView(browser->getTable()), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(browser->getCards()[i].typeId, table[i].TypeId);
        // The card points at the record inside the parameter table, not at a copy.
        EXPECT_EQ(browser->getCards()[i].cardListData, &table[i]);
    }
    EXPECT_EQ(browser->getTable()->getPosition(), engine::Point(0, 150));
    EXPECT_EQ(browser->getTable()->getViewSize(), engine::Size(1280, 300));

    engine::TableViewCell* cell = browser->tableCellAtIndex(browser->getTable(), 1);
    auto* view = dynamic_cast<CardView*>(cell->getChildByTag(KXCardViewDebugLayer::kCardViewTag));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getCardData(), &browser->getCards()[1]);
    // The view keeps its proportions: it fits inside 200 x 250 and touches at least one of the two
    // bounds. A 400 x 400 card, say, would be scaled by 0.5 to 200 x 200.
    const engine::Size shown(view->getContentSize().width * view->getScale(),
                             view->getContentSize().height * view->getScale());
    EXPECT_TRUE(shown.width <= 200.0f && shown.height <= 250.0f && (shown.width == 200.0f || shown.height == 250.0f))
        << shown.width << " x " << shown.height;

    cell->setIdx(1);
    browser->tableCellTouched(browser->getTable(), cell);
    auto* details = topPanel<CardDetailsView>();
    ASSERT_NE(details, nullptr);
    // The details hold the address of the browser's own element, so the browser's card list must
    // not be reallocated while they are open.
    EXPECT_EQ(details->getCardData(), &browser->getCards()[1]);
    EXPECT_EQ(details->getCardData()->typeId, browser->getCards()[1].typeId);
    EXPECT_EQ(details->getCardNameLabel()->getString(),
              KXLocalizedString::getCardNameByID(browser->getCards()[1].typeId))
        << "the real details show";
    EXPECT_FALSE(details->getXpLabel()->getString().empty());
    optionstest::press(details, KXUILayer::kQuitMenuTag);
    // Closing the details brings back the same browser object, which therefore stayed on the stack
    // below them.
    EXPECT_EQ(topPanel<KXCardViewDebugLayer>(), browser);
}

TEST_F(KXDebugLayerTest, TheHeroBrowserListsEveryHeroAndOpensItsStatus) {
    pressButton(KXDebugLayer::kHeroesTag);
    auto* browser = topPanel<KXHeroViewDebugLayer>();
    ASSERT_NE(browser, nullptr);
    const std::vector<KXHeroData>& table = KXGameParameter::sharedParameter()->getHeroTable();
    ASSERT_GT(table.size(), 1u);
    EXPECT_EQ(browser->numberOfCellsInTableView(browser->getTable()), table.size());

    engine::TableViewCell* cell = browser->tableCellAtIndex(browser->getTable(), 1);
    auto* row = dynamic_cast<HeroListCell*>(cell);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getHeroData()->typeId, table[1].TypeId);

    cell->setIdx(1);
    browser->tableCellTouched(browser->getTable(), cell);
    auto* status = topPanel<HeroStatusView>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getHeroData(), &browser->getHeroes()[1]);
    EXPECT_EQ(status->getViewType(), 1);
    EXPECT_NE(dynamic_cast<HeroStatusNode*>(status->getPage()), nullptr) << "the hero page is drawn";
    EXPECT_EQ(status->getTitleLabel()->getString(), KXLocalizedString::getHeroNameByID(table[1].TypeId));
}

}  // namespace
