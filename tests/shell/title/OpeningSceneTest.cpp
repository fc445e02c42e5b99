/*
 * Runs the title screen against a loopback game server and static host and checks where each
 * answer leads: home, the tutorial, a popup, a web page, a registration or a new title. A test
 * prepares the answers, taps the title or calls it directly, and steps frames until a condition
 * holds or the time is up. The title can be replaced by a new scene at such a step, so scene,
 * title and popup look up the live objects on each call, and tests that wait for a change keep the
 * old scene's pointer to compare with. The requests the server recorded show how many logins were
 * made and in what order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "../../camp/HomeTestSupport.h"
#include "../../core/CoreTestSupport.h"
#include "LoginBonus/LoginBonusManager.h"
#include "core/KXApi.h"
#include "core/KXBillingManager.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXAssetDownLoadingLayer.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMaintenanceNotice.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXMovieLayer.h"
#include "shell/KXOpeningMovieScene.h"
#include "shell/KXRootScene.h"
#include "shell/KXWebView.h"
#include "shell/NotificationManager.h"
#include "shell/OpeningScene.h"
#include "support/LoopbackRoad.h"

using testsupport::CannedResponse;

namespace {

// Registered while the program starts, so it is in place before the tests run; GoogleTest owns the
// object and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The longest wait in seconds for something that is expected to happen; running out of it fails
// the test.
constexpr double kWait = 10.0;

std::string fixture(const std::string& name) {
    // A file that cannot be opened gives an empty string, so a misspelled name shows up as an
    // answer with an empty body.
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/title/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Searches the direct children and not deeper, and gives the first match or null. A null parent is
// accepted, so a lookup on a scene that is not there gives null too.
template <typename T>
T* childOfType(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

// A title scene running against the loopback game server, on a headless host of application version 1.2.9.
class TitleFixture : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        // Drops a director left from before, so that the title starts on a new one with its own
        // view.
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        fakejni::HeadlessHostOptions options;
        options.appVersion = "1.2.9";
        fakejni::installHeadlessHost(m_host.registry(), options);
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(OpeningScene::createScene());
        stepFrame();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::TearDown();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Null while the running scene is of another type, and title() then gives null as well.
    static KXRootScene* scene() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    static OpeningScene* title() { return childOfType<OpeningScene>(scene()); }

    void webViewsOpen(bool open) {
        // Decides what the host replies when asked to open a page: with true the title shows its
        // web view, otherwise it falls back on a popup or notice.
        m_host.registry().answer({fakejni::kEmberfallClass, "openURLStatic", "(Ljava/lang/String;Z)Z"}, open);
    }
    std::size_t logins() const {
        std::size_t count = 0;
        // Registrations, migrations and asset checks go to the same server, so the total number of
        // requests would not do.
        for (const auto& request : gameServer.requests()) count += request.uri == "/login";
        return count;
    }
    // Taps the title and waits for the login answer to be handled.
    void tapAndAnswer(CannedResponse answer) {
        gameServer.enqueue(std::move(answer));
        // Taken before the tap, so that requests from earlier in the same test do not end the wait
        // at once.
        const std::size_t before = gameServer.requestCount();
        title()->onTouchEnded(nullptr);
        ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() > before; }, kWait));
        // The wait above ends when the server has the request, not when the client has the answer.
        // This condition never holds, so frames run for the full 0.2 s in which the answer can be
        // handled.
        stepUntil([] { return false; }, 0.2);
    }
    KXMessageLayer* popup() const { return childOfType<KXMessageLayer>(title()); }
    bool loadingShown() const { return scene()->getLoadingLayer() != nullptr; }
    // Until a new title scene runs in place of the given one.
    bool waitForNewTitle(engine::Scene* old, double seconds = kWait) {
        // A different running scene is not enough, as it may be the home or movie scene, so it
        // must hold a title too.
        return stepUntil([&] { return director()->getRunningScene() != old && title(); }, seconds);
    }

    fakejni::FakeHost m_host;
};

TEST(OpeningSceneVersionTest, ComparesUpToThreeNumbers) {
    // Parts are compared as numbers, so 1.2.10 is newer than 1.2.9 although it sorts before it as
    // text. A missing part counts as 0, which makes 1.2 equal to 1.2.0, and a fourth part is
    // ignored, so 1.2.9 is not older than 1.2.9.5.
    struct Case {
        const char* application;
        const char* oldest;
        bool older;
    } const cases[] = {
        {"1.2.10", "1.2.9", false}, {"1.2.9", "1.3.0", true},    {"1.2.9", "1.2.9", false}, {"1.2.9", "1.2.9.5", false},
        {"1.2", "1.2.0", false},    {"1.2", "1.2.1", true},      {"2.0.0", "10.0.0", true}, {"", "0.0.1", true},
        {"1.0.0", "", false},       {"1.2.9.9", "1.2.10", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpeningScene::isVersionOlder(c.application, c.oldest), c.older)
            << c.application << " vs " << c.oldest;
    }
}

TEST_F(TitleFixture, SetUpPlaysTheThemeAndWaitsForATap) {
    ASSERT_NE(title(), nullptr);
    EXPECT_NE(title()->getChildByTag(OpeningScene::kTitleImageTag), nullptr);
    EXPECT_TRUE(title()->isTouchEnabled());
    EXPECT_EQ(gameServer.requestCount(), 0u);
}

TEST_F(TitleFixture, FinishedLoginRecoversPurchasesThenChecksAssetsThenHandsOverHome) {
    staticHost.setFallback(CannedResponse::ok("{}"));
    // A handler chooses by address here, because the login is followed by an asset check that
    // needs a different answer.
    gameServer.setHandler([](const testsupport::RecordedRequest& request) {
        if (request.uri == "/login") {
            return CannedResponse::ok(fixture("login_finished.json")).header("Set-Cookie", "session=s-1");
        }
        return CannedResponse::ok(fixture("assets_none.json"));
    });
    const std::string savedVersion = KXSaveData::sharedData()->getLastVersion();
    title()->onTouchEnded(nullptr);
    ASSERT_TRUE(stepUntil([&] { return title() && title()->isLoginFinished(); }, kWait));
    EXPECT_EQ(KXSaveData::sharedData()->getLastVersion(), savedVersion) << "no version list, no saved version";
    EXPECT_EQ(KXSaveData::sharedData()->getNotShownYellPoint(), 3);
    EXPECT_TRUE(KXNetwork::sharedNetrork()->getNetworkCache()->isOfferWallAvailable());
    ASSERT_TRUE(LoginBonusManager::Instance()->canGetLoginBonus());
    EXPECT_EQ(LoginBonusManager::Instance()->getData().boxes.size(), 2u);
    EXPECT_TRUE(LoginBonusManager::Instance()->getData().hasSpecialLoginBonus());

    // The host finishes the recovery; the asset list is empty, so the home scene follows.
    KXBillingManager::sharedManager()->onResultRecover();
    // Kept for comparison only, since the title scene may no longer exist once the home scene
    // runs.
    engine::Scene* titleScene = scene();
    ASSERT_TRUE(stepUntil([&] { return director()->getRunningScene() != titleScene; }, kWait));
    EXPECT_EQ(title(), nullptr);
    ASSERT_NE(scene(), nullptr);
    EXPECT_NE(scene()->getLoadingLayer(), nullptr) << "the loading layer goes on showing in the home scene";
    auto* home = dynamic_cast<KXMainGameLayer*>(scene()->getChildByTag(KXMainGameLayer::kLayerTag));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isFromOpening());
    // The manager outlives the test, so its bonus is cleared for the tests that follow.
    LoginBonusManager::Instance()->setData(nullptr);
}

struct LoginBodyCase {
    const char* name;
    const char* body;
    bool goesHome;  // else the connection error popup with its retry
};

class LoginBodyTest : public TitleFixture, public ::testing::WithParamInterface<LoginBodyCase> {};

TEST_P(LoginBodyTest, MissingOrWrongTypedKeysTakeTheirBranch) {
    const LoginBodyCase& c = GetParam();
    staticHost.setFallback(CannedResponse::ok("{}"));
    // Serves the asset check that follows a login which goes home; the login itself gets the
    // answer queued below.
    gameServer.setFallback(CannedResponse::ok(fixture("assets_none.json")));
    tapAndAnswer(CannedResponse::ok(c.body));
    EXPECT_EQ(title()->isLoginFinished(), c.goesHome);
    // There may be no download layer at all, and the cast then gives null; only a layer that plays
    // the movie would mean a tutorial.
    auto* download = dynamic_cast<KXAssetDownLoadingLayer*>(title()->getChildByTag(OpeningScene::kAssetDownloadTag));
    EXPECT_FALSE(download && download->playsMovie()) << "no tutorial starts";
    if (c.goesHome) return;
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(title()->getFailureCount(), 1);
    popup()->onOK(popup()->getMenuItem(KXMessageLayer::kOKTag));
    // A good answer after the failed one shows that the popup left the title ready for another
    // login.
    tapAndAnswer(CannedResponse::ok(fixture("login_finished.json")));
    EXPECT_EQ(logins(), 2u) << "a tap after the popup logs in again";
    EXPECT_TRUE(title()->isLoginFinished());
}

// A tutorial flag that is missing or of the wrong type counts as finished and the player goes on.
// A body that is not a JSON object counts as a failed connection, even when it is valid JSON such
// as an array.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginBodyTest,
    ::testing::Values(LoginBodyCase{"WithoutIsTutorialEnd", R"({"id":"u1","time":1700000000})", true},
                      LoginBodyCase{"IsTutorialEndAnObject", R"({"id":"u1","time":1700000000,"isTutorialEnd":{}})",
                                    true},
                      LoginBodyCase{"BodyIsAnArray", R"([{"isTutorialEnd":true}])", false},
                      LoginBodyCase{"BodyIsNoJson", "isTutorialEnd", false}),
    [](const ::testing::TestParamInfo<LoginBodyCase>& info) { return std::string(info.param.name); });

TEST_F(TitleFixture, OlderClientIsSentToTheUpdate) {
    tapAndAnswer(CannedResponse::ok(fixture("login_update_required.json")));
    ASSERT_NE(popup(), nullptr) << "no web view opens on this host, so the popup tells";
    EXPECT_TRUE(title()->isTouchEnabled());
    // The version and the server's time are saved although this login does not finish.
    EXPECT_EQ(KXSaveData::sharedData()->getLastVersion(), "1.2.9");
    EXPECT_EQ(KXSaveData::sharedData()->getLastUpdatedTime(), 1700000000);
    EXPECT_FALSE(title()->isLoginFinished());
}

TEST_F(TitleFixture, NewPlayerDownloadsWithTheMovieThenStartsTheTutorial) {
    tapAndAnswer(CannedResponse::ok(fixture("login_tutorial.json")));
    auto* download = dynamic_cast<KXAssetDownLoadingLayer*>(title()->getChildByTag(OpeningScene::kAssetDownloadTag));
    ASSERT_NE(download, nullptr);
    EXPECT_TRUE(download->playsMovie());
    // A purchase result now must not lead home.
    engine::NotificationCenter::getInstance()->postNotification(KXBillingManager::kResultNotification, nullptr);
    // Gives a wrong change of scene half a second to show itself.
    stepUntil([] { return false; }, 0.5);
    EXPECT_NE(title(), nullptr);
}

TEST_F(TitleFixture, PenaltyNoticeShowsTheLossOnceThenLogsInAgain) {
    const std::string table = engine::FileUtils::getInstance()->getWritablePath() + KXLocalizedString::kTableFile;
    // A table with one known text makes the popup's string predictable: with a loss of 50 the
    // placeholder turns into -50.
    coretest::writeFile(table, coretest::gzip("UI_TOP_PENALTY_CONTENT,Cups: <number>\n"));
    KXLocalizedString::onChangeLocale();
    tapAndAnswer(CannedResponse::ok(fixture("login_penalty.json")));
    // Done before the first assertion below, because a failing ASSERT leaves the test at once and
    // later tests would then read this table.
    std::remove(table.c_str());
    KXLocalizedString::onChangeLocale();
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getText()->getString(), "Cups: -50");
    // The flag is true in a new title and false once the notice has been shown, so the same answer
    // goes through the second time.
    EXPECT_FALSE(title()->isPenaltyPending());
    EXPECT_FALSE(title()->getDefaultMenu()->isEnabled());

    // The server repeats the penalty, so it is the title that must remember having shown it.
    gameServer.enqueue(CannedResponse::ok(fixture("login_penalty.json")));
    popup()->onOK(popup()->getMenuItem(KXMessageLayer::kOKTag));
    ASSERT_TRUE(stepUntil([&] { return logins() == 2; }, kWait));
    ASSERT_TRUE(stepUntil([&] { return title()->isLoginFinished(); }, kWait));
    EXPECT_EQ(popup(), nullptr) << "the notice is not shown a second time";
}

TEST_F(TitleFixture, AttackInProgressShowsTheCountdownAndLogsInAgainEveryThirtySeconds) {
    // A fallback answers any number of logins, which the repeated logins of this test need.
    gameServer.setFallback(CannedResponse::ok(fixture("login_attacked.json")));
    title()->onTouchEnded(nullptr);
    engine::Node* board = nullptr;
    ASSERT_TRUE(stepUntil(
        [&] {
            // The board hangs in the loading layer, and neither may exist yet, so both are looked
            // up again whenever the condition is tried.
            board = scene()->getLoadingLayer()
                        ? scene()->getLoadingLayer()->getChildByTag(OpeningScene::kBlockingBoardTag)
                        : nullptr;
            return board != nullptr;
        },
        kWait));
    ASSERT_NE(title()->getCountdownLabel(), nullptr);
    const std::string first = title()->getCountdownLabel()->getString();
    EXPECT_EQ(first.substr(0, 1), "1");
    EXPECT_NE(first.find("40"), std::string::npos) << first;
    EXPECT_EQ(logins(), 1u);

    // These 31 s hold one period of 30 s: the new login sets the countdown back to 40 seconds, and
    // the second left over takes it to 39.
    stepUntil([] { return false; }, 31.0, 0.25f);
    EXPECT_EQ(logins(), 2u) << "one more login after 30 s";
    // The answer of the re-login brought the attack's seconds again; the countdown follows them.
    EXPECT_NE(title()->getCountdownLabel()->getString().find("39"), std::string::npos)
        << title()->getCountdownLabel()->getString();

    // The board taken away ends the countdown and the re-login with it.
    board->removeFromParent();
    // More than another whole period, so a login that was still scheduled would show in the count.
    stepUntil([] { return false; }, 35.0, 0.25f);
    EXPECT_EQ(logins(), 2u);
}

TEST_F(TitleFixture, AttackThatEndsSendsThePlayerBackToANewTitle) {
    // The attack ends 3 s after the server's own time, 1700000003 against 1700000000, which is too
    // short for a repeated login.
    const std::string shortAttack = R"({"id":"u1","time":1700000000,"isTutorialEnd":true,"attackedTime":1700000003})";
    tapAndAnswer(CannedResponse::ok(shortAttack));
    ASSERT_TRUE(stepUntil([&] { return title()->getCountdownLabel() != nullptr; }, kWait));
    engine::Scene* old = scene();
    // The limit of 8 s covers the 3 s countdown and the change of scene.
    ASSERT_TRUE(waitForNewTitle(old, 8.0));
    EXPECT_EQ(logins(), 1u) << "no re-login for an attack of 30 s or less";
    EXPECT_TRUE(title()->isPenaltyPending()) << "a new title starts afresh";
}

TEST_F(TitleFixture, BannedPlayerSeesTheNoticeAndMayTapAgain) {
    tapAndAnswer(CannedResponse::withStatus(403, fixture("login_banned.json")));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getZOrder(), OpeningScene::kSmallPopupZOrder);
    EXPECT_TRUE(title()->isTouchEnabled());
    // A ban is not a connection failure, so it does not bring the player nearer to the login error
    // page of the third failure.
    EXPECT_EQ(title()->getFailureCount(), 0);
}

TEST_F(TitleFixture, MaintenanceStopsTheTitleAndTheNoticeClosesIntoANewTitle) {
    tapAndAnswer(CannedResponse::withStatus(503, fixture("maintenance.json")).header("Retry-After", "120"));
    KXMaintenanceNotice* notice = nullptr;
    // The pointer is assigned inside the condition, so the notice that ended the wait is the one
    // used below.
    ASSERT_TRUE(stepUntil([&] { return (notice = childOfType<KXMaintenanceNotice>(scene())) != nullptr; }, kWait));
    EXPECT_FALSE(title()->isTouchEnabled());
    EXPECT_EQ(title()->getFailureCount(), 0);
    engine::Scene* old = scene();
    // Calls the close handler directly, without the button that would normally be passed.
    notice->onClose(nullptr);
    ASSERT_TRUE(waitForNewTitle(old));
}

TEST_F(TitleFixture, MaintenancePageClosedByThePlayerLeadsToANewTitle) {
    // Has to come before the tap, because the answer to the login is what opens the page.
    webViewsOpen(true);
    tapAndAnswer(CannedResponse::withStatus(503, fixture("maintenance.json")).header("Retry-After", "120"));
    KXWebView* page = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (page = childOfType<KXWebView>(scene())) != nullptr; }, kWait));
    EXPECT_EQ(page->getZOrder(), 10000);
    EXPECT_EQ(childOfType<KXMaintenanceNotice>(scene()), nullptr) << "the page stands in for the notice";
    const auto opened = m_host.registry().callsTo("openURLStatic");
    ASSERT_EQ(opened.size(), 1u);
    // Looks for the path alone, as the full address also holds the host and other parts.
    EXPECT_NE(std::get<std::string>(opened[0].arguments.at(0)).find("/maintenance.html"), std::string::npos);
    engine::Scene* old = scene();
    // Plays the part of the host reporting that its view has closed, and this report is what
    // starts the new title.
    KXWebView::hostViewClosed();
    ASSERT_TRUE(waitForNewTitle(old));
}

TEST_F(TitleFixture, ForgottenDeviceStartsOverAndRegisters) {
    // This value must not survive: a finished login on a new save file gives 3, as in the test of
    // the finished login.
    KXSaveData::sharedData()->setNotShownYellPoint(7);
    // One tap uses the three answers in turn: the refused login, the registration it leads to, and
    // the login that follows without another tap.
    gameServer.enqueue(CannedResponse::withStatus(403, fixture("login_authentication_failed.json")));
    gameServer.enqueue(CannedResponse::ok("{}"));
    gameServer.enqueue(CannedResponse::ok(fixture("login_finished.json")));
    title()->onTouchEnded(nullptr);
    ASSERT_TRUE(stepUntil([&] { return title()->isLoginFinished(); }, kWait));
    const auto requests = gameServer.requests();
    // Stops here if a request is missing, since the lines below read by index.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].uri, "/register");
    EXPECT_EQ(requests[2].uri, "/login");
    EXPECT_EQ(KXSaveData::sharedData()->getNotShownYellPoint(), 3) << "the save file started over";
}

struct RegisterCase {
    const char* name;
    int status;
    const char* body;
    // True when the login must follow by itself, false when a popup must offer to register again.
    bool logsIn;
};

class RegistrationTest : public TitleFixture, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegistrationTest, AnswerLeadsToTheLoginOrToARetryPopup) {
    const RegisterCase& c = GetParam();
    gameServer.enqueue(CannedResponse::withStatus(c.status, c.body));
    // Serves the login after a registration that went through, and the second registration when
    // the popup's retry is used.
    gameServer.setFallback(CannedResponse::ok(fixture("login_finished.json")));
    title()->startRegister();
    // At least one and not exactly one, because the login may already have followed when the count
    // is read.
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() >= 1; }, kWait));
    // Leaves time for the login or the popup, whichever the answer leads to.
    stepUntil([] { return false; }, 1.5);
    EXPECT_EQ(logins() == 1, c.logsIn);
    if (c.logsIn) return;
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(title()->isTouchEnabled());
    EXPECT_FALSE(loadingShown());
    popup()->onOK(popup()->getMenuItem(KXMessageLayer::kOKTag));
    ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 2; }, kWait)) << "retry registers again";
    EXPECT_EQ(gameServer.requests()[1].uri, "/register");
}

// AlreadyRegistered is as good as success, since the account exists and the login can go on.
// Another reason with the same 403 leads to the retry, so the status text decides and not the
// number.
INSTANTIATE_TEST_SUITE_P(
    Answers, RegistrationTest,
    ::testing::Values(RegisterCase{"AlreadyRegistered", 403, R"({"status":"AlreadyRegistered"})", true},
                      RegisterCase{"OtherRefusal", 403, R"({"status":"NotAllowed"})", false},
                      RegisterCase{"ServerError", 500, "{}", false}),
    [](const ::testing::TestParamInfo<RegisterCase>& info) { return std::string(info.param.name); });

TEST_F(TitleFixture, TapAfterTheBridgeSiteMigratesTheAccountOnce) {
    // With this flag set, the tap sends the migration in place of the login; the flag is cleared
    // afterwards so that it happens once.
    engine::UserDefault::getInstance()->setBoolForKey(OpeningScene::kMigrationKey, true);
    const std::string uuid = KXSaveData::sharedData()->generateBridgeUUIDForMigration();
    tapAndAnswer(CannedResponse::ok(R"({"currentStageId":3})"));
    ASSERT_EQ(gameServer.requests().at(0).uri, "/migrate_account_with_brmx_bridge");
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(OpeningScene::kMigrationKey));
    // The id made for the migration is the one kept after it succeeds, and the stage in the answer
    // becomes the cleared stage.
    EXPECT_EQ(KXSaveData::sharedData()->getBridgeUUID(), uuid);
    EXPECT_EQ(KXSaveData::sharedData()->getClearedStage(), 3);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(title()->isTouchEnabled());
    EXPECT_FALSE(loadingShown());
}

TEST_F(TitleFixture, MigrationAnswers) {
    // A failed bridge login is told to the player with no retry, another 403 passes without a
    // popup, and a server error offers a retry.
    struct Case {
        int status;
        const char* body;
        bool popup;
        bool retries;
    } const cases[] = {{403, R"({"status":"BrmxBridgeLoginFailed"})", true, false},
                       {403, R"({"status":"Other"})", false, false},
                       {500, "{}", true, true}};
    for (const Case& c : cases) {
        // The cases share one title and one server, so the recorded requests are cleared to let
        // each case count from zero.
        gameServer.reset();
        gameServer.enqueue(CannedResponse::withStatus(c.status, c.body));
        title()->userDataMigrateWithBrmxBridge();
        ASSERT_TRUE(stepUntil([&] { return gameServer.requestCount() == 1; }, kWait));
        stepUntil([] { return false; }, 1.0);
        EXPECT_FALSE(loadingShown()) << c.body;
        KXMessageLayer* shown = popup();
        ASSERT_EQ(shown != nullptr, c.popup) << c.body;
        if (!shown) continue;
        shown->onOK(shown->getMenuItem(KXMessageLayer::kOKTag));
        stepUntil([] { return false; }, 1.5);
        // The first request is still in the count, so a retry makes two.
        EXPECT_EQ(gameServer.requestCount(), c.retries ? 2u : 1u) << c.body;
        stepUntil([] { return false; }, 1.0);
        // A retry can end in a popup of its own, which popup() would find in the next case.
        if (KXMessageLayer* left = popup()) left->removeFromParent();
    }
}

TEST_F(TitleFixture, OlderClientWithAWebViewGoesToTheStoreWhenThePageCloses) {
    webViewsOpen(true);
    tapAndAnswer(CannedResponse::ok(fixture("login_update_required.json")));
    ASSERT_NE(title()->getChildByTag(OpeningScene::kWebViewTag), nullptr);
    EXPECT_EQ(popup(), nullptr);
    const auto opened = m_host.registry().callsTo("openURLStatic");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(std::get<std::string>(opened[0].arguments.at(0)).find("/release/ja/update.html"), std::string::npos);
    // Counted before the page closes, so the one call more can be put down to the closing.
    const std::size_t before = m_host.registry().callsTo("forceUpdateApplication").size();
    KXWebView::hostViewClosed();
    EXPECT_EQ(m_host.registry().callsTo("forceUpdateApplication").size(), before + 1);
}

TEST_F(TitleFixture, ThirdFailureOpensTheLoginErrorPageWhenItIsReachable) {
    webViewsOpen(true);
    // The title asks this host whether the error page can be reached, and a 304 with an empty body
    // counts as yes.
    staticHost.setFallback(CannedResponse::withStatus(304, ""));
    // The first two failures show a popup and raise the count by one each; OK has to be pressed
    // before the next tap.
    for (int failure = 1; failure <= 2; ++failure) {
        tapAndAnswer(CannedResponse::withStatus(403, fixture("login_missing_parameter.json")));
        ASSERT_NE(popup(), nullptr) << failure;
        EXPECT_EQ(title()->getFailureCount(), failure);
        popup()->onOK(popup()->getMenuItem(KXMessageLayer::kOKTag));
        stepUntil([] { return false; }, 1.0);
    }
    // A server error this time: failures of different kinds add up to the same count.
    tapAndAnswer(CannedResponse::withStatus(500, "{}"));
    ASSERT_TRUE(stepUntil([&] { return title()->getChildByTag(OpeningScene::kWebViewTag) != nullptr; }, kWait));
    ASSERT_EQ(staticHost.requestCount(), 1u);
    // The title asks for the headers alone, since it needs to know that the page is there and not
    // what it holds.
    EXPECT_EQ(staticHost.requests()[0].method, "HEAD");
    EXPECT_NE(staticHost.requests()[0].uri.find("/release/ja/loginerror.html"), std::string::npos);
    EXPECT_TRUE(title()->isTouchEnabled());
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(TitleFixture, BackKeyTwiceOpensThenClosesTheQuitPopup) {
    engine::NotificationCenter::getInstance()->postNotification("BackButtonPushed", nullptr);
    ASSERT_NE(title()->getChildByTag(OpeningScene::kQuitPopupTag), nullptr);
    // The title's own menu is off while the popup stands over it, and the second key turns it on
    // again.
    EXPECT_FALSE(title()->getDefaultMenu()->isEnabled());
    engine::NotificationCenter::getInstance()->postNotification("BackButtonPushed", nullptr);
    EXPECT_EQ(title()->getChildByTag(OpeningScene::kQuitPopupTag), nullptr);
    EXPECT_TRUE(title()->getDefaultMenu()->isEnabled());
}

TEST_F(TitleFixture, IdlingFifteenSecondsShowsTheOpeningMovieWhoseEndMakesANewTitle) {
    // Stops half a second short of the 15 s, so the movie must not have started yet and has to
    // start within the next second.
    stepUntil([] { return false; }, 14.5, 0.25f);
    EXPECT_NE(title(), nullptr);
    ASSERT_TRUE(stepUntil([] { return dynamic_cast<KXOpeningMovieScene*>(director()->getRunningScene()); }, 1.0));
    auto* movieScene = static_cast<KXOpeningMovieScene*>(director()->getRunningScene());
    KXMovieLayer* movie = childOfType<KXMovieLayer>(movieScene);
    ASSERT_NE(movie, nullptr);
    // Reports the end of the movie directly, so the test does not depend on any playing time.
    movie->onFinishedMovie();
    ASSERT_TRUE(waitForNewTitle(movieScene));
}

// Every way back to the title makes a real one, whoever asks.
TEST_F(TitleFixture, RequestRoadAndRootSceneReturnToANewTitle) {
    engine::Scene* old = scene();
    // This status leads to a new title by itself, with no popup and no further tap.
    tapAndAnswer(CannedResponse::withStatus(403, R"({"status":"LockedByBattle"})"));
    ASSERT_TRUE(waitForNewTitle(old));

    // The title has just been replaced, so the scene to compare with has to be read again.
    old = scene();
    scene()->replaceOpeningScene();
    ASSERT_TRUE(waitForNewTitle(old));
}

TEST_F(TitleFixture, AssetDownloadBackInTheForegroundFadesToANewTitle) {
    gameServer.setFallback(CannedResponse::withStatus(500, "{}"));
    // Called directly, since the download layer can be tested without a login before it.
    title()->startAssetCheck();
    auto* download = dynamic_cast<KXAssetDownLoadingLayer*>(title()->getChildByTag(OpeningScene::kAssetDownloadTag));
    ASSERT_NE(download, nullptr);
    engine::Scene* old = scene();
    download->onEnterForeground();
    // Ends before the 3 s fade does, while the second more that is allowed below reaches 3.5 s.
    stepUntil([] { return false; }, 2.5);
    EXPECT_EQ(director()->getRunningScene(), old) << "it fades for 3 s first";
    ASSERT_TRUE(waitForNewTitle(old, 1.0));
}

TEST_F(TitleFixture, HomeSceneWithoutALoadingLayerStillFollows) {
    // No login is made in this test, so the session is put in place by hand before the home scene
    // starts.
    hometest::giveSession();
    engine::Scene* old = scene();
    // The title normally arrives here with a loading layer showing; without one the home scene
    // must come all the same and not make its own.
    title()->startLoading(nullptr);
    ASSERT_TRUE(stepUntil([&] { return director()->getRunningScene() != old; }, 1.0));
    EXPECT_EQ(title(), nullptr);
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
}

TEST_F(TitleFixture, LoadingLayerOnItsWayOutIsNoLongerTheScenesOne) {
    scene()->addLoadingLayer(nullptr, nullptr, -777);
    KXLoadingLayer* first = scene()->getLoadingLayer();
    ASSERT_NE(first, nullptr);
    scene()->removeLoadingLayer();
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    // No frame runs between the removal and this call, so a new layer must be possible even while
    // the old one is still leaving.
    scene()->addLoadingLayer(nullptr, nullptr, -777);
    EXPECT_NE(scene()->getLoadingLayer(), nullptr);
    EXPECT_NE(scene()->getLoadingLayer(), first);
}

}  // namespace
