/*
 * Exercises the serial-code entry from the options button to the server's answer. Responses are
 * queued on the loopback game server before the press that triggers the requests, then frames are
 * stepped until the requests have arrived and the connecting layer has gone. The outcome is read
 * from the entry's labels, the toast on the root scene, the host's clipboard calls and the
 * recorded requests. Each test gets a new director, environment and root scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "OptionsTest.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "shell/KXEditBox.h"
#include "shell/KXSerialCodeInputLayer.h"
#include "shell/OpeningOption.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

// GoogleTest takes ownership of the environment and sets it up before the first test; registering
// it from a namespace-scope initializer gets it in ahead of the run.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr const char* kOwnCode = R"({"campaign":[{"serialCode":"FRIEND-42","description":"Pass it on"}]})";

// The campaign-code entry opened from the options screen in game, against the loopback game server.
class SerialCodeTest : public testsupport::LoopbackRoadFixture {
protected:
    // The old director goes first so that nothing of an earlier test's scene meets the new server
    // and environment. The view is set before the scene runs, and one frame is stepped so the
    // scene is live before a test adds to it.
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        m_env = std::make_unique<optionstest::ScreenEnvironment>();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
        m_scene = KXRootScene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        stepFrame();
    }
    // The director, and with it the scene, is destroyed while the environment and server still
    // exist; the environment then restores the title hook before the base fixture closes down.
    void TearDown() override {
        engine::Director::destroyInstance();
        m_env.reset();
        LoopbackRoadFixture::TearDown();
    }

    // Opens the entry from the options screen's button; the two campaign requests are answered as given.
    KXSerialCodeInputLayer* open(const std::string& ownCode, const std::string& info) {
        // Has to precede create(), which decides there whether the button exists.
        KXNetwork::sharedNetrork()->getNetworkCache()->setSerialCodeAvailable(true);
        m_option = OpeningOption::create(false);
        m_scene->addChild(m_option);
        // Responses are used in request order: the own code answers the first request and the
        // campaign information the second.
        gameServer.enqueue(CannedResponse::ok(ownCode));
        gameServer.enqueue(CannedResponse::ok(info));
        optionstest::press(m_option, OpeningOption::kSerialCodeTag);
        // The request count alone is not enough, as the answers may still be under way; the
        // connecting layer's removal marks the end.
        stepUntil([&] { return gameServer.requestCount() == 2 && !connecting(); });
        // The entry is expected as the newest child. Anything else there gives null, which the
        // tests assert against.
        return dynamic_cast<KXSerialCodeInputLayer*>(m_option->getChildren().back());
    }
    bool connecting() const { return m_scene->getChildByTag(KXRootScene::kConnectingLayerTag) != nullptr; }
    std::string toast() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(m_scene->getChildByTag(KXRootScene::kToastTag));
        return label ? label->getString() : std::string();
    }

    std::unique_ptr<optionstest::ScreenEnvironment> m_env;
    KXRootScene* m_scene = nullptr;
    OpeningOption* m_option = nullptr;
};

TEST_F(SerialCodeTest, TheButtonShowsOnlyWhileCodesAreAvailable) {
    EXPECT_EQ(OpeningOption::create(false)->getMenuItemByTag(OpeningOption::kSerialCodeTag), nullptr);
    KXNetwork::sharedNetrork()->getNetworkCache()->setSerialCodeAvailable(true);
    EXPECT_NE(OpeningOption::create(false)->getMenuItemByTag(OpeningOption::kSerialCodeTag), nullptr);
    // An options screen opened from the title has no code button, even with codes available.
    EXPECT_EQ(OpeningOption::create(true)->getMenuItemByTag(OpeningOption::kSerialCodeTag), nullptr);
}

TEST_F(SerialCodeTest, OpeningFillsTheOwnCodeAndTheCampaignAndCopyTakesTheCode) {
    KXSerialCodeInputLayer* entry = open(kOwnCode, R"({"campaign":"spring"})");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getZOrder(), OpeningOption::kSerialCodeZOrder);
    const auto requests = gameServer.requests();
    EXPECT_EQ(requests[0].uri, "/collabo_campaign/get");
    EXPECT_EQ(requests[1].uri, "/serial_code_campaign/get");
    EXPECT_EQ(entry->getOwnCodeLabel()->getString(), "FRIEND-42");
    EXPECT_EQ(entry->getDescriptionLabel()->getString(), "Pass it on");
    EXPECT_EQ(entry->getCampaignId(), "spring");

    optionstest::press(entry, KXSerialCodeInputLayer::kCopyTag);
    const auto copies = m_env->registry().callsTo("copyToClipboard");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].arguments.at(0), fakejni::HostValue(std::string("FRIEND-42")));
    EXPECT_EQ(toast(), optionstest::text("UI_SERIALCODE_ALERT_COPY"));
}

TEST_F(SerialCodeTest, AnEmptyCodeSendsNothingAndARefusedOneBlocksFurtherSends) {
    // An empty campaign list and an answer without a campaign leave both the own code and the
    // campaign ID empty, which is why the body below carries "campaign":"".
    KXSerialCodeInputLayer* entry = open(R"({"campaign":[]})", "{}");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getOwnCodeLabel()->getString(), "");
    optionstest::press(entry, KXSerialCodeInputLayer::kDoneTag);
    EXPECT_EQ(toast(), optionstest::text("UI_SERIALCODE_ALERT_TOO_SHORT"));
    // These two are the requests made on opening; the empty code added none.
    EXPECT_EQ(gameServer.requestCount(), 2u);

    gameServer.enqueue(CannedResponse::withStatus(403, R"({"status":"SerialCodeInvalid"})"));
    // The quote has to be escaped in the JSON body, while the ampersand and the Japanese letters
    // go through unchanged.
    entry->getEditBox()->setText("コード\"&");
    optionstest::press(entry, KXSerialCodeInputLayer::kDoneTag);
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 3 && !connecting(); }));
    EXPECT_EQ(gameServer.requests()[2].uri, "/serial_code/use");
    EXPECT_EQ(gameServer.requests()[2].body, R"({"campaign":"","code":"コード\"&"})");
    EXPECT_EQ(toast(), optionstest::text("UI_CODE_ERROR_INVALID"));
    optionstest::press(entry, KXSerialCodeInputLayer::kDoneTag);
    // The condition is never met, so this steps for the whole limit and gives an unwanted request
    // time to show up.
    stepUntil([] { return false; }, 1.0);
    EXPECT_EQ(gameServer.requestCount(), 3u) << "a refused code sends nothing more";
}

TEST_F(SerialCodeTest, AnAcceptedCodeMarksTheGiftAndCloses) {
    KXSerialCodeInputLayer* entry = open(kOwnCode, R"({"campaign":"spring"})");
    ASSERT_NE(entry, nullptr);
    // Acceptance removes the entry from its parent, and the wait below keeps reading it, so it
    // needs a reference of its own.
    entry->retain();
    gameServer.enqueue(CannedResponse::ok("{}"));
    entry->getEditBox()->setText("ABC");
    optionstest::press(entry, KXSerialCodeInputLayer::kDoneTag);
    ASSERT_TRUE(stepUntil([&] { return entry->getParent() == nullptr; }));
    EXPECT_TRUE(KXUserStatus::sharedStatus()->hasCoupon());
    EXPECT_FALSE(optionstest::popupsIn(m_scene).empty()) << "the gift notice";
    entry->release();
}

}  // namespace
