/*
 * Covers the options screen in its two settings: opened from the title, where it is a layer of the
 * scene with a popup stack of its own, and in game, where it is a panel on the home stack and its
 * popups go on that same stack. The tests press items by tag and follow the effect into the save
 * data, the audio engine, the caches or the fake host, which records browser calls. A switch to
 * the title is only counted by the environment, so the screen usually stays and can be pressed
 * again. The creation flag decides both the buttons and the way the screen closes.
 */
#include <gtest/gtest.h>

#include "OptionsTest.h"
#include "VqSoundTest.h"
#include "core/KXAudioEngine.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningOption.h"
#include "support/EngineTest.h"

namespace {

using optionstest::press;

class OpeningOptionTest : public testsupport::EngineTest {
protected:
    OpeningOptionTest() {
        m_scene = KXRootScene::create();
        runScene(m_scene);
        m_home = KXUILayer::create(-100);
        m_scene->addChild(m_home);
        m_homeStack.setTarget(m_home);
    }
    // The user id lives in the shared network object, so purging it keeps an id set in one test
    // out of the next.
    ~OpeningOptionTest() override { KXNetwork::purgeSharedNetwork(); }

    // From the title it is a scene's main layer; in game a panel on the home screen's stack.
    OpeningOption* open(bool fromTitle) {
        OpeningOption* option = OpeningOption::create(fromTitle);
        if (fromTitle) {
            m_scene->addChild(option);
        } else {
            // Pushing, rather than adding as a child, is what lets the screen find this stack
            // later for its popups and for closing itself.
            m_homeStack.pushUILayer(option, false);
        }
        return option;
    }

    optionstest::ScreenEnvironment m_env;
    KXRootScene* m_scene = nullptr;
    KXUILayer* m_home = nullptr;
    KXUILayerManager m_homeStack;
};

TEST_F(OpeningOptionTest, TheCreationFlagDecidesTheButtons) {
    const int titleOnly[] = {OpeningOption::kTextureTag};
    const int gameOnly[] = {OpeningOption::kDeviceChangeTag, OpeningOption::kPurchaseHistoryTag,
                            OpeningOption::kNameChangeTag, OpeningOption::kBridgePageTag};
    const int both[] = {OpeningOption::kHelpTag, OpeningOption::kAboutTag, OpeningOption::kBackToTitleTag,
                        KXUILayer::kQuitMenuTag};
    for (const bool fromTitle : {true, false}) {
        SCOPED_TRACE(fromTitle ? "from the title" : "in game");
        const OpeningOption* option = open(fromTitle);
        // Comparing presence with the flag checks both directions at once: the item must exist in
        // one setting and be absent in the other.
        for (const int tag : titleOnly) EXPECT_EQ(option->getMenuItemByTag(tag) != nullptr, fromTitle) << tag;
        for (const int tag : gameOnly) EXPECT_EQ(option->getMenuItemByTag(tag) != nullptr, !fromTitle) << tag;
        for (const int tag : both) EXPECT_NE(option->getMenuItemByTag(tag), nullptr) << tag;
        // The button stands 300 to the right of the about button's width of 240, so x = 540.
        EXPECT_EQ(option->getMenuItemByTag(OpeningOption::kBackToTitleTag)->getPosition(),
                  engine::Point(240 + 300, 170))
            << "w + 300, w the about button's width";
    }
}

TEST_F(OpeningOptionTest, EachToggleSavesAndAppliesAtOnceFromBothPlaces) {
    // The second pass relies on the first one leaving every switch on, since it makes the same
    // check for index 0 at its start.
    for (const bool fromTitle : {true, false}) {
        SCOPED_TRACE(fromTitle ? "from the title" : "in game");
        KXAudioEngine* audio = KXAudioEngine::sharedEngine();
        KXSaveData* save = KXSaveData::sharedData();
        OpeningOption* option = open(fromTitle);
        for (const int tag :
             {OpeningOption::kMusicToggleTag, OpeningOption::kSoundToggleTag, OpeningOption::kNotificationToggleTag}) {
            ASSERT_NE(option->getToggle(tag), nullptr);
            // Index 0 is on and 1 is off, the reverse of the saved booleans.
            EXPECT_EQ(option->getToggle(tag)->getSelectedIndex(), 0u) << "a first install has every switch on";
        }

        option->getToggle(OpeningOption::kMusicToggleTag)->activate();
        EXPECT_FALSE(save->isEnableMusic());
        EXPECT_FALSE(audio->isEnableBGM());
        // The switch itself is off at once, but the music gets two seconds to stop before the
        // check.
        director()->advanceSeconds(2.0);
        EXPECT_FALSE(audio->isBGMPlaying());
        option->getToggle(OpeningOption::kMusicToggleTag)->activate();
        EXPECT_TRUE(save->isEnableMusic());
        EXPECT_TRUE(audio->isEnableBGM());
        // No time passes here: switching on starts the city music within the same call.
        EXPECT_TRUE(audio->isBGMPlaying());
        EXPECT_EQ(audio->getCurrentBGMKey(), "BGM_CITY");

        // Empties the log so that sounds created by the music switch above are not counted.
        VqSoundTest_ClearLog();
        option->getToggle(OpeningOption::kSoundToggleTag)->activate();
        // Two presses, off and on, create a single sound, so only switching on plays the sample.
        option->getToggle(OpeningOption::kSoundToggleTag)->activate();
        EXPECT_EQ(VqSoundTest::callsOf("CreateSound").size(), 1u) << "switched on, the sample sound plays";
        // Leaves the sound off, so the reopened screen below has a saved value to show that
        // differs from a first install.
        option->getToggle(OpeningOption::kSoundToggleTag)->activate();
        EXPECT_FALSE(save->isEnableSoundEffect());
        EXPECT_FALSE(audio->isEnableEffect());

        option->getToggle(OpeningOption::kNotificationToggleTag)->activate();
        EXPECT_FALSE(save->isEnableNotification());
        EXPECT_FALSE(Tovin::NotificationManager::instance()->isEnableNotification());

        // A second screen reads its switches from the save data alone. Music went off and on
        // again, so it shows 0; sound and notifications were left off and show 1.
        const OpeningOption* reopened = OpeningOption::create(fromTitle);
        EXPECT_EQ(reopened->getToggle(OpeningOption::kMusicToggleTag)->getSelectedIndex(), 0u);
        EXPECT_EQ(reopened->getToggle(OpeningOption::kSoundToggleTag)->getSelectedIndex(), 1u);
        EXPECT_EQ(reopened->getToggle(OpeningOption::kNotificationToggleTag)->getSelectedIndex(), 1u);

        // Puts both switches back on for the next pass and checks that this direction is saved
        // too.
        option->getToggle(OpeningOption::kSoundToggleTag)->activate();
        option->getToggle(OpeningOption::kNotificationToggleTag)->activate();
        EXPECT_TRUE(save->isEnableSoundEffect());
        EXPECT_TRUE(save->isEnableNotification());
        if (fromTitle)
            option->removeFromParent();
        else
            m_homeStack.popUILayer(false);
    }
}

TEST_F(OpeningOptionTest, TheSupportFormAddressEncodesEveryValueAndOpensAfterYes) {
    // The id holds a space, &, = and +, characters with a meaning of their own in a query.
    // Unencoded, "&x=y" would become a separate parameter; encoded, the value is
    // u1%202%26x%3Dy%2Bz.
    KXNetwork::sharedNetrork()->setUserID("u1 2&x=y+z");
    const std::string expected =
        "http://127.0.0.1:8082/form/default?app_id=8&debug_mode=0&app_ver=1.0.0&model=Pixel%207%20a%26b%3Dc"
        "&os=1.0&lang=ja&utc=Tue%2C%2014%20Nov%202023%2022%3A13%3A20%20GMT&platform=android"
        "&code=u1%202%26x%3Dy%2Bz&isu=";
    EXPECT_EQ(OpeningOption::supportFormUrl(), expected);

    OpeningOption* option = open(true);
    press(option, OpeningOption::kHelpTag);
    KXUILayer* popup = option->getOwnPanelStack()->getTopUILayer();
    ASSERT_NE(popup, nullptr) << "from the title the popup goes on the screen's own stack";
    EXPECT_EQ(optionstest::textOf(static_cast<KXMessageLayer*>(popup)),
              optionstest::text("UI_SETTINGS_CONFIRM_OPEN_HELP"));
    // Nothing may open before the player agrees, so the log is checked between showing the popup
    // and pressing OK.
    EXPECT_TRUE(m_env.registry().callsTo("openBrowser").empty());
    press(popup, KXMessageLayer::kOKTag);
    const auto calls = m_env.registry().callsTo("openBrowser");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments.at(0), fakejni::HostValue(expected));
}

TEST_F(OpeningOptionTest, FromTheTitleCloseAndBackKeyShowANewTitleInGameCloseOnlyPops) {
    OpeningOption* title = open(true);
    press(title, OpeningOption::kHelpTag);
    ASSERT_EQ(title->getOwnPanelStack()->size(), 1u);
    // The back key works from the top down: the first press closes the popup and only the second,
    // with the stack empty, leaves for the title.
    EXPECT_TRUE(m_env.events().backButton());
    EXPECT_EQ(title->getOwnPanelStack()->size(), 0u) << "the back key first pops the popup";
    EXPECT_EQ(m_env.titleScenes, 0);
    EXPECT_TRUE(m_env.events().backButton());
    EXPECT_EQ(m_env.titleScenes, 1);
    // The title hook only counts, so the same screen is still there and its close and back buttons
    // can be tried as well, taking the count to 2 and 3.
    press(title, KXUILayer::kQuitMenuTag);
    EXPECT_EQ(m_env.titleScenes, 2);
    press(title, OpeningOption::kBackToTitleTag);
    EXPECT_EQ(m_env.titleScenes, 3);
    title->removeFromParent();

    OpeningOption* inGame = open(false);
    press(inGame, KXUILayer::kQuitMenuTag);
    EXPECT_EQ(m_homeStack.size(), 0u);
    EXPECT_EQ(inGame->getParent(), nullptr);
    // Unchanged from the title part: in game, closing takes the screen off the stack and leaves
    // the title alone.
    EXPECT_EQ(m_env.titleScenes, 3);
}

TEST_F(OpeningOptionTest, InGamePopupsGoOnTheStackHoldingTheScreen) {
    OpeningOption* option = open(false);
    press(option, OpeningOption::kDeviceChangeTag);
    ASSERT_EQ(m_homeStack.size(), 2u);
    auto* popup = static_cast<KXMessageLayer*>(m_homeStack.getTopUILayer());
    EXPECT_EQ(popup->getTitle()->getString(), optionstest::text("UI_MIGRATION_TITLE_OPTION"));
    // The parent is still the home layer, so the popup was added to the stack and did not replace
    // the screen.
    EXPECT_EQ(option->getParent(), m_home) << "pushed over the screen, which stays";
    press(popup, KXMessageLayer::kOKTag);
    // The flag goes into the user defaults, where it outlasts the change to the title that
    // follows.
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BridgeMigration", false));
    EXPECT_EQ(m_env.registry().callsTo("openBrowser").size(), 1u) << "the bridge page for the new uuid";
    EXPECT_EQ(m_env.titleScenes, 1);
}

TEST_F(OpeningOptionTest, TheTextureSwitchFlipsTheModeRenewsTheCachesAndShowsANewTitle) {
    // A virtual image lets the texture cache load a 64 x 64 picture without a file on disk.
    engine::Image::registerVirtualImage("cached.png", 64, 64);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    ASSERT_NE(textures->addImage("cached.png"), nullptr);
    engine::Texture2D* texture = textures->textureForKey("cached.png");
    // Each of the three caches gets an entry, so an empty cache afterwards shows that it was
    // renewed and not merely unused.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8)), "cached_frame.png");
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::create(), "cached_animation");

    OpeningOption* option = open(true);
    // The switch takes the screen out of the scene, and the test still asks for its parent
    // afterwards, hence the extra reference until the release below.
    option->retain();
    press(option, OpeningOption::kTextureTag);
    auto* popup = static_cast<KXMessageLayer*>(option->getOwnPanelStack()->getTopUILayer());
    ASSERT_NE(popup, nullptr);
    // The text names the current mode first and the one OK will switch to second.
    EXPECT_EQ(optionstest::textOf(popup), optionstest::text("UI_SETTINGS_TEXTURE_CONTENT") + "\n" +
                                              optionstest::text("UI_SETTINGS_TEXTURE_DEFAULT") + " -> " +
                                              optionstest::text("UI_SETTINGS_TEXTURE_SIMPLE"));
    press(popup, KXMessageLayer::kOKTag);

    EXPECT_TRUE(KXSaveData::sharedData()->isLowMemoryMode());
    // RGBA4444 takes 2 bytes a pixel instead of 4: a 64 x 64 texture needs 8192 bytes rather than
    // 16384.
    EXPECT_EQ(engine::Texture2D::defaultAlphaPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_EQ(option->getParent(), nullptr);
    // The cache is fetched again instead of using the pointer from above, since renewing may have
    // replaced the instance.
    EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey("cached.png"), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->frameCount(), 0u);
    EXPECT_EQ(engine::AnimationCache::getInstance()->count(), 0u);
    EXPECT_EQ(m_env.titleScenes, 1);
    option->release();

    // A second switch starts from the low-memory mode and must restore both the saved flag and the
    // full pixel format.
    OpeningOption* again = open(true);
    press(again, OpeningOption::kTextureTag);
    press(again->getOwnPanelStack()->getTopUILayer(), KXMessageLayer::kOKTag);
    EXPECT_FALSE(KXSaveData::sharedData()->isLowMemoryMode());
    EXPECT_EQ(engine::Texture2D::defaultAlphaPixelFormat(), engine::PixelFormat::RGBA8888);
}

TEST_F(OpeningOptionTest, ThreeNameChangesLeaveTheButtonWithoutEffect) {
    // Set to the limit before the screen opens, so the check holds whether the count is read on
    // opening or on the press.
    KXUserStatus::sharedStatus()->setNameChanged(OpeningOption::kMaxNameChanges);
    OpeningOption* option = open(false);
    press(option, OpeningOption::kNameChangeTag);
    // Only the options screen is on the stack: the button exists, but no name entry was pushed.
    EXPECT_EQ(m_homeStack.size(), 1u);
}

TEST_F(OpeningOptionTest, TheUserIdLabelShowsTheNetworkUserId) {
    // The id has to be set before the screen is created for the label to show it here.
    KXNetwork::sharedNetrork()->setUserID("abc123");
    const OpeningOption* option = open(true);
    EXPECT_EQ(option->getUserIdLabel()->getString(), "User ID: abc123");
}

}  // namespace
