// The tutorial's end against a game server on loopback: the name registration with its refusals, and the end
// request into the beginner's home.
#include <gtest/gtest.h>

#include <string>

#include "../../camp/HomeTestSupport.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXNameInputLayer.h"
#include "story/KXTutorial.h"
#include "story/TutorialView.h"
#include "support/LoopbackRoad.h"

namespace {

// The variable exists only so that the environment is registered during static initialisation,
// before the tests run. GoogleTest takes ownership of the object, so it is not deleted here.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

engine::Director* director() {
    return engine::Director::getInstance();
}

// Searches the direct children only, in their order, and returns the first of type T or of a type
// derived from it, or null when there is none.
template <typename T>
T* childOf(const engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

class TutorialEndTest : public testsupport::LoopbackRoadFixture {
protected:
    // The singletons are dropped before anything is built, so that an earlier test's director,
    // status, parameters or saved data cannot decide this one.
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXSaveData::purgeSharedData();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        hometest::giveSession();
        staticHost.setFallback(CannedResponse::ok(""));
        // Name requests use up m_nameAnswers from the front and get a plain 200 "{}" once it is
        // empty. With one 403 queued, the first request is refused and the second accepted.
        gameServer.setHandler([this](const RecordedRequest& request) {
            if (request.uri == "/register_name") {
                ++m_nameRequests;
                if (m_nameAnswers.empty()) return CannedResponse::ok("{}");
                CannedResponse answer = m_nameAnswers.front();
                m_nameAnswers.erase(m_nameAnswers.begin());
                return answer;
            }
            if (request.uri == "/tutorial/end") return m_endAnswer;
            return CannedResponse::ok("{}");
        });
        // The end step of the packaged steps, reached with nothing left to show.
        engine::UserDefault::getInstance()->setIntegerForKey(KXTutorial::kStateKey, 65);
        m_tutorial = dynamic_cast<KXTutorial*>(KXTutorial::createScene());
        ASSERT_NE(m_tutorial, nullptr);
        director()->runWithScene(m_tutorial);
        // The scene handed to the director becomes the running one with the next frame.
        stepFrame();
    }
    // The director goes first and takes the scene with it, while the user status and the base
    // fixture are still there. m_tutorial must not be used afterwards.
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        LoopbackRoadFixture::TearDown();
    }
    TutorialView* view() const { return m_tutorial->getView(); }
    KXMessageLayer* popup() const { return childOf<KXMessageLayer>(view()); }
    // Needs a popup on screen, so the tests wait for popup() to be non-null before calling it. The
    // frame afterwards lets the button's effect take place.
    void pressOk() {
        auto* ok = dynamic_cast<engine::MenuItem*>(popup()->getMenuItemByTag(KXMessageLayer::kOKTag));
        ASSERT_NE(ok, nullptr);
        ok->activate();
        stepFrame();
    }
    // The address is compared first, so a tutorial scene that has been replaced is never looked
    // into.
    bool atHome() const {
        engine::Scene* running = director()->getRunningScene();
        return running != m_tutorial && childOf<KXMainGameLayer>(running) != nullptr;
    }
    // Home, with the last story taken off as soon as it plays.
    bool skippedToHome() {
        if (director()->getRunningScene() == m_tutorial) view()->removeChildByTag(KXTutorial::kStoryTag, true);
        return atHome();
    }

    KXTutorial* m_tutorial = nullptr;
    std::vector<CannedResponse> m_nameAnswers;
    // Both tests keep this answer and still expect to arrive home: a refusal saying that the
    // tutorial has already ended counts as an end.
    CannedResponse m_endAnswer = CannedResponse::withStatus(403, R"({"status":"TutorialAlreadyEnded"})");
    int m_nameRequests = 0;
};

TEST_F(TutorialEndTest, AForbiddenNameAsksForTheNameAgainAndAnEndedTutorialGoesHome) {
    m_nameAnswers.push_back(CannedResponse::withStatus(403, R"({"status":"ForbiddenWord"})"));
    m_tutorial->tutorialEnd();
    ASSERT_TRUE(stepUntil([this] { return popup() != nullptr; }));
    EXPECT_EQ(m_nameRequests, 1);
    pressOk();
    EXPECT_NE(childOf<KXNameInputLayer>(view()), nullptr) << "the name entry again";
    // The name entry is left open and the end is asked for again directly. The queue of answers is
    // now empty, so this second registration succeeds and the end request follows.
    m_tutorial->tutorialEnd();
    EXPECT_TRUE(stepUntil([this] { return skippedToHome(); }));
    // The condition is never true, so this just runs frames for half a second, time in which a
    // late third request would show up in the count.
    stepUntil([] { return false; }, 0.5);
    EXPECT_EQ(m_nameRequests, 2) << "the entry left with the scene sends nothing";
}

TEST_F(TutorialEndTest, AFailedRegistrationOffersARetryThatSendsAgain) {
    m_nameAnswers.push_back(CannedResponse::withStatus(500, "{}"));
    m_tutorial->tutorialEnd();
    ASSERT_TRUE(stepUntil([this] { return popup() != nullptr; }));
    EXPECT_FALSE(atHome());
    // Here OK itself sends the registration again, with no second tutorialEnd() as after a
    // forbidden name. The count of two below proves the resend.
    pressOk();
    EXPECT_TRUE(stepUntil([this] { return skippedToHome(); }));
    EXPECT_EQ(m_nameRequests, 2);
}

}  // namespace
