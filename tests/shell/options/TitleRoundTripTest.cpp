/*
 * Walks between the real title scene and the options screen, checking that each way back builds a
 * title again and that the music toggle picks the right track. Buttons are pressed by tag, a frame
 * is stepped for the scene change, and the new main layer is then looked up in whichever scene is
 * running.
 */
#include <gtest/gtest.h>

#include "OptionsTest.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "shell/OpeningOption.h"
#include "shell/OpeningScene.h"
#include "support/LoopbackRoad.h"

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Returns the first direct child of the running scene that is a T, or null when no scene runs or
// no child matches. Call it again after a scene change, as the earlier layer belongs to the scene
// that was left.
template <typename T>
T* mainLayer() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// The title's options button and the options screen's ways back, with the real title scene.
class TitleRoundTripTest : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        m_env = std::make_unique<optionstest::ScreenEnvironment>();
        // Puts back the hook that the environment had swapped for a counter; otherwise the way
        // back would raise a number and show no title.
        m_env->useRealTitle();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::Director::getInstance()->runWithScene(OpeningScene::createScene());
        stepFrame();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        m_env.reset();
        LoopbackRoadFixture::TearDown();
    }
    std::unique_ptr<optionstest::ScreenEnvironment> m_env;
};

TEST_F(TitleRoundTripTest, TheTitlesOptionsButtonOpensTheScreenWhoseButtonsLeadBack) {
    // The second round starts from the title that the first one returned to, so that title's
    // options button is tested as well.
    for (const int way : {KXUILayer::kQuitMenuTag, OpeningOption::kBackToTitleTag}) {
        OpeningScene* title = mainLayer<OpeningScene>();
        ASSERT_NE(title, nullptr);
        optionstest::press(title, OpeningScene::kOptionButtonTag);
        stepFrame();
        OpeningOption* option = mainLayer<OpeningOption>();
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->isFromTitle());
        EXPECT_NE(option->getMenuItemByTag(OpeningOption::kTextureTag), nullptr);

        optionstest::press(option, way);
        stepFrame();
        EXPECT_EQ(mainLayer<OpeningOption>(), nullptr);
        EXPECT_NE(mainLayer<OpeningScene>(), nullptr) << "a new title";
    }
}

TEST_F(TitleRoundTripTest, SwitchingMusicOnFromTheTitlePlaysTheCityTheme) {
    optionstest::press(mainLayer<OpeningScene>(), OpeningScene::kOptionButtonTag);
    stepFrame();
    OpeningOption* option = mainLayer<OpeningOption>();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(KXAudioEngine::sharedEngine()->getCurrentBGMKey(), "THEMA");
    // The first activation switches the music off and the second switches it on again, with time
    // stepped after each. The key then moves from THEMA to BGM_CITY.
    option->getToggle(OpeningOption::kMusicToggleTag)->activate();
    stepUntil([] { return false; }, 2.0);
    option->getToggle(OpeningOption::kMusicToggleTag)->activate();
    stepUntil([] { return false; }, 2.0);
    EXPECT_EQ(KXAudioEngine::sharedEngine()->getCurrentBGMKey(), "BGM_CITY");
    EXPECT_TRUE(KXAudioEngine::sharedEngine()->isBGMPlaying());
}

}  // namespace
