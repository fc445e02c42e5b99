#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../shell/options/OptionsTest.h"
#include "KXDevelopmentSettings.h"
#include "UILayer/Guild/KXSelectBox.h"
#include "core/KXApi.h"
#include "core/KXAudioEngine.h"
#include "debug/KXDebugLayer.h"
#include "debug/UserIDPicker.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "shell/EffectManager.h"
#include "shell/KXMenu.h"
#include "shell/KXPullDownMenu.h"
#include "shell/KXTableView.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

class KXDebugLayerTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        m_env = std::make_unique<optionstest::ScreenEnvironment>();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        m_scene = KXDebugLayer::createScene();
        ASSERT_NE(m_scene, nullptr);
        engine::Director::getInstance()->runWithScene(m_scene);
        stepFrame();
        m_layer = dynamic_cast<KXDebugLayer*>(m_scene->getChildren().back());
        ASSERT_NE(m_layer, nullptr);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        m_env.reset();
        LoopbackRoadFixture::TearDown();
    }
    void pressButton(int tag) {
        auto* item = dynamic_cast<engine::MenuItem*>(m_layer->getButtonMenu()->getChildByTag(tag));
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
    }

    std::unique_ptr<optionstest::ScreenEnvironment> m_env;
    KXRootScene* m_scene = nullptr;
    KXDebugLayer* m_layer = nullptr;
};

TEST_F(KXDebugLayerTest, TutorialSkipWritesTheTutorialStateAndTheCloseButtonShowsTheTitle) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    EXPECT_EQ(m_layer->getTutorialSkipToggle()->getSelectedIndex(), 1u) << "off unless the state is 100";
    m_layer->getTutorialSkipToggle()->activate();
    EXPECT_EQ(store->getIntegerForKey("TutorialState", -1), KXDebugLayer::kFinishedTutorialState);
    m_layer->getTutorialSkipToggle()->activate();
    EXPECT_EQ(store->getIntegerForKey("TutorialState", -1), 0);

    optionstest::press(m_layer, KXUILayer::kQuitMenuTag);
    EXPECT_EQ(m_env->titleScenes, 1);
}

TEST_F(KXDebugLayerTest, TheNoticeButtonsSwapTheServerInTheAddress) {
    const std::string release = KXApi::getStaticResourceUrl(KXApi::kNoticePage);
    ASSERT_NE(release.find("release"), std::string::npos);
    std::string debug = release;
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
    ASSERT_GE(keys.size(), 2u);
    sounds->stepUp();
    EXPECT_EQ(sounds->getCString(), keys[1]);

    const std::size_t before = Tovin::EffectManager::Instance()->liveEffectCount();
    pressButton(KXDebugLayer::kEffectTag);
    EXPECT_EQ(Tovin::EffectManager::Instance()->liveEffectCount(), before + 1);

    pressButton(KXDebugLayer::kSoundTag);
    EXPECT_EQ(KXAudioEngine::sharedEngine()->getCurrentBGMKey(), keys[1]);
    auto* toast = m_scene->getChildByTag(KXRootScene::kToastTag);
    ASSERT_NE(toast, nullptr) << "the file name shows as a toast";

    EXPECT_EQ(m_layer->getNumberBox()->getPosition(), engine::Point(64, 64));
    EXPECT_EQ(m_layer->getNumberBox()->getValue(), 0) << "the effect size runs from 0 to 10";
    m_layer->disableLayer();
    EXPECT_FALSE(effects->getMenu()->isEnabled());
    EXPECT_FALSE(sounds->getMenu()->isEnabled());
    m_layer->enableLayer();
    EXPECT_TRUE(sounds->getMenu()->isEnabled());
}

TEST_F(KXDebugLayerTest, TheUnitLoadButtonLoadsEveryUnitsSheetAndKeepsNoFigure) {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    textures->removeAllTextures();
    const std::size_t children = m_layer->getChildren().size();
    pressButton(KXDebugLayer::kUnitLoadTag);
    EXPECT_NE(textures->textureForKey("Footman_1.png"), nullptr);
    EXPECT_NE(textures->textureForKey("Bowman_3.png"), nullptr) << "every grade of a unit";
    EXPECT_EQ(m_layer->getChildren().size(), children);
}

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
    cell->setIdx(1);
    picker->tableCellTouched(picker->getTable(), cell);
    EXPECT_EQ(KXNetwork::sharedNetrork()->getUserID(), "9z");
}

TEST(UserIDPickerParse, AnEmptyPageGivesNoIds) {
    std::vector<std::string> ids;
    EXPECT_TRUE(UserIDPicker::parseUserIds("", ids));
    EXPECT_TRUE(ids.empty());
}

}  // namespace
