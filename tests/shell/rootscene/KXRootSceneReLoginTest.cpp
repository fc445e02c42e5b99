/*
 * Checks when a resumed game may go on and when it must return to the title. Each test queues a
 * login answer on a loopback server, pauses and resumes the scene, then steps frames until the
 * connecting layer goes or the title hook is called. The hook only counts, so the scene under test
 * stays in place and can still be inspected. The answer must be queued before the resume, because
 * the resume sends the request.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/KXNetworkScreens.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "shell/KXRootScene.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

// Registered during static initialisation, before the tests run; googletest takes ownership of the
// environment and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Upper limit for waiting on an answer; stepUntil returns as soon as its condition holds, so
// passing tests rarely use it up.
constexpr double kAnswerWait = 10.0;

class ReLoginFixture : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // A director left by an earlier test would bring its scene and clock along, so it goes
        // before the base fixture sets up.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        scene = KXRootScene::create();
        director()->runWithScene(scene);
        stepFrame();
        KXNetworkScreens::hooks().replaceWithTitleScene = [this] { ++titleScenes; };
    }
    void TearDown() override {
        // The scene goes first, while the base fixture that serves its requests is still up.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::TearDown();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }

    // Background for the given seconds, then back, as the home screen's listener drives it.
    void pauseAndResume(double seconds, bool stopApp = true) {
        if (stopApp) scene->stopApp();
        // Moves the clock without running frames, as nothing is drawn or scheduled while the game
        // is in the background.
        director()->advanceClockOnly(seconds);
        scene->resumeApp();
    }
    bool connecting() const { return scene->getChildByTag(KXRootScene::kConnectingLayerTag) != nullptr; }

    KXRootScene* scene = nullptr;
    int titleScenes = 0;
};

struct ReLoginCase {
    const char* name;
    double pausedSeconds;
    std::string body;
    bool stays;
};

class KXRootSceneReLoginTest : public ReLoginFixture, public ::testing::WithParamInterface<ReLoginCase> {};

TEST_P(KXRootSceneReLoginTest, StaysOnlyAfterAShortPauseWithAFreshUnattackedLogin) {
    const ReLoginCase& c = GetParam();
    gameServer.enqueue(CannedResponse::ok(c.body));
    pauseAndResume(c.pausedSeconds);
    stepFrame(0.02f);
    EXPECT_TRUE(connecting());
    EXPECT_EQ(scene->getAppFlag(), KXRootScene::kAppFlagModal) << "the check is modal";

    if (c.stays) {
        ASSERT_TRUE(stepUntil([&] { return !connecting(); }, kAnswerWait));
        // The condition is never true, so this just runs two more seconds to catch a title change
        // that comes late.
        stepUntil([] { return false; }, 2.0);
        EXPECT_EQ(titleScenes, 0);
        EXPECT_EQ(scene->getAppFlag(), 0);
    } else {
        ASSERT_TRUE(stepUntil([&] { return titleScenes == 1; }, kAnswerWait));
        EXPECT_TRUE(connecting()) << "the connecting layer stays until the scene goes";
    }
    // An assertion and not an expectation, since the next line reads the first request.
    ASSERT_EQ(gameServer.requestCount(), 1u);
    EXPECT_EQ(gameServer.requests()[0].uri, "/login");
}

const std::string kFresh = R"({"time":100000,"lastAccessTime":99990,"attackedTime":0})";

INSTANTIATE_TEST_SUITE_P(
    Answers, KXRootSceneReLoginTest,
    ::testing::Values(
        ReLoginCase{"PauseOf299Seconds", 299, kFresh, true}, ReLoginCase{"PauseOf300Seconds", 300, kFresh, false},
        ReLoginCase{"AttackEndsWithTheServerTime", 10,
                    R"({"time":100000,"lastAccessTime":99990,"attackedTime":100000})", true},
        ReLoginCase{"AttackedOneSecondLonger", 10, R"({"time":100000,"lastAccessTime":99990,"attackedTime":100001})",
                    false},
        ReLoginCase{"ServerLastSawThePlayer299SecondsAgo", 10, R"({"time":100000,"lastAccessTime":99701})", true},
        ReLoginCase{"ServerLastSawThePlayer300SecondsAgo", 10, R"({"time":100000,"lastAccessTime":99700})", false},
        ReLoginCase{"BodyIsNoJson", 10, "not json", false}),
    [](const ::testing::TestParamInfo<ReLoginCase>& info) { return std::string(info.param.name); });

TEST_F(ReLoginFixture, CheckWithoutARecordedPauseReturnsToTheTitle) {
    // The answer itself would let the player stay, so the title can only come from the pause that
    // was not recorded.
    gameServer.enqueue(CannedResponse::ok(kFresh));
    pauseAndResume(1, false);
    ASSERT_TRUE(stepUntil([&] { return titleScenes == 1; }, kAnswerWait));
}

TEST_F(ReLoginFixture, ReturnToTheTitleFadesToBlackFirst) {
    gameServer.enqueue(CannedResponse::withStatus(200, "[]"));
    pauseAndResume(1);
    ASSERT_TRUE(stepUntil([&] { return scene->getChildrenCount() > 1; }, kAnswerWait));
    // The newest child need not be the curtain yet when the count rises, so its z order is awaited
    // before the pointer is taken.
    ASSERT_TRUE(stepUntil([&] { return scene->getChildren().back()->getZOrder() == 999999; }, kAnswerWait));
    engine::Node* curtain = scene->getChildren().back();
    EXPECT_EQ(curtain->getContentSize(), engine::Size(16384, 16384));
    // Part of the way through the fade the title must still wait, or the change would be seen.
    stepFrame(0.75f);
    EXPECT_EQ(titleScenes, 0);
    EXPECT_GT(curtain->getOpacity(), 0);
    ASSERT_TRUE(stepUntil([&] { return titleScenes == 1; }, 1.0));
    EXPECT_FALSE(curtain->isVisible());
}

TEST_F(ReLoginFixture, SceneThatLeavesBeforeTheAnswerNeverHearsIt) {
    gameServer.enqueue(CannedResponse::ok(kFresh));
    pauseAndResume(1);
    stepFrame(0.02f);
    director()->replaceScene(KXRootScene::create());
    // The replaced scene may be freed from here on, so the pointer is dropped.
    scene = nullptr;
    stepUntil([] { return false; }, 3.0);
    EXPECT_EQ(titleScenes, 0);
}

TEST_F(ReLoginFixture, QuickResumesShareOneCheckThatLeavingDiscards) {
    gameServer.enqueue(CannedResponse::ok(kFresh));
    // A second answer is ready so that a second request, if one were sent, would be served and
    // show in the request count.
    gameServer.enqueue(CannedResponse::ok(kFresh));
    pauseAndResume(1);
    stepFrame(0.02f);
    pauseAndResume(1);
    stepFrame(0.02f);
    int connectingLayers = 0;
    for (engine::Node* child : scene->getChildren())
        connectingLayers += child->getTag() == KXRootScene::kConnectingLayerTag;
    EXPECT_EQ(connectingLayers, 1);

    director()->replaceScene(KXRootScene::create());
    scene = nullptr;
    stepUntil([] { return false; }, 3.0);
    EXPECT_EQ(titleScenes, 0);
    EXPECT_EQ(gameServer.requestCount(), 1u);
}

}  // namespace
