// The home layer's load sequence and popup chain against the loopback game server, and the popups it offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../HomeTestSupport.h"
#include "Event/EventActivityView.h"
#include "Event/EventInformation.h"
#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroResultView.h"
#include "LoginBonus/LoginBonusManager.h"
#include "LoginBonus/LoginBonusView.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXUserLiveChecker.h"
#include "core/KXBillingManager.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "core/KXWritableFiles.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXRootScene.h"
#include "shell/KXUIBattleHistory.h"
#include "shell/KXWebView.h"
#include "shell/LayoutLoader.h"
#include "shell/OpeningScene.h"
#include "support/CountingLayer.h"
#include "support/LoopbackRoad.h"
#include "support/StorylessResources.h"

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// Registering from a namespace-scope initializer hands the environment to GoogleTest before the
// tests run. GoogleTest owns the object and deletes it, so nothing here may delete it through this
// pointer.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

constexpr double kWait = 15.0;
// The static host sends this stamp as its Last-Modified header, and the notice test compares the
// stored value with it, so both must use the same constant.
constexpr const char* kNoticeStamp = "Wed, 31 Dec 2025 10:00:00 GMT";

// A file that cannot be opened raises no error here: nothing is copied into the stream and the
// result is an empty string, so a mistyped fixture name shows up later as an empty response body.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/home/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The user-data fixture with some keys replaced or added: a key given twice takes its last value.
std::string userData(const std::string& name, const std::string& extra = std::string()) {
    // The extra members go in just before the last closing brace: {"a": 1} with "a": 2 becomes
    // {"a": 1,"a": 2}. The fixture must be a JSON object with at least one member, or the added
    // comma breaks the syntax. With no brace at all, insert throws std::out_of_range.
    std::string body = fixture(name);
    if (extra.empty()) return body;
    body.insert(body.rfind('}'), "," + extra);
    return body;
}

// Comparing from position 0 is valid for a text shorter than the head: the lengths then differ and
// the result is false.
bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

// A home scene running against the loopback game server; each answer is chosen by the request's path.
class HomeLoadTest : public testsupport::LoopbackRoadFixture {
protected:
    // The shared objects outlive a single case, so their state is dropped before the new scene
    // exists. The session and the default answers are in place before a test enters home, because
    // entering sends the user-data request.
    void SetUp() override {
        engine::Director::destroyInstance();
        // A case without the road (an offline home) leaves its network behind, its user-data request dropped.
        KXNetwork::purgeSharedNetwork();
        LoopbackRoadFixture::SetUp();
        // The in-game tutorials' stories stay out of these flows; the tests that play one bring the scripts back.
        m_noStories = std::make_unique<testsupport::ScopedStorylessResources>();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        // The writable path lives as long as the program: the save file an earlier case wrote (its special popup
        // shown, its tutorial step) would be read back.
        KXSaveData::purgeSharedData();
        // Purging the shared object clears the copy in memory, and this removes the copy on disk.
        // The result is ignored because there may be no file yet.
        std::remove((engine::FileUtils::getInstance()->getWritablePath() + KXWritableFiles::kSaveFile).c_str());
        // The running event outlives a user-data answer without one: an earlier case's raid would ask for its log
        // and put its activity view in the chain.
        Tovin::EventInformation::Instance()->setEventInfo(KXJson::parseJsonToDictionary(R"({"type": ""})"));
        // With no stored stamp, the first notice answer that carries one counts as a change, which
        // is why a finished popup chain opens the notice in these tests.
        engine::UserDefault::getInstance()->setStringForKey("InformationHtmlLastModified", "");
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        // The home entries need this session. Purging the shared network takes it away again, and
        // the test without a session relies on that.
        hometest::giveSession();
        staticHost.setFallback(CannedResponse::ok("").header("Last-Modified", kNoticeStamp));
        // This is the default answer. A test that needs another one calls answerUserData again
        // before it enters home.
        answerUserData(CannedResponse::ok(fixture("user_plain.json")));
    }
    // The director goes first so that the running scene is torn down while the shared data it was
    // using still exists. Login bonus and hero data are cleared because the managers holding them
    // live on into the next case.
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        LoginBonusManager::Instance()->setData(nullptr);
        Tovin::HeroDataManager::Instance()->purgeData();
        m_noStories.reset();
        LoopbackRoadFixture::TearDown();
    }

    // Replaces the whole handler, so the latest call decides every later answer. The response is
    // captured by value and is returned again for each user-data request, which lets a test enter
    // home several times.
    void answerUserData(CannedResponse userData) {
        gameServer.setHandler([userData](const RecordedRequest& request) {
            // The history path also begins with /user/, so it has to be matched before the prefix
            // test below, or it would receive the user data.
            if (request.uri == "/user/history") return CannedResponse::ok(fixture("history.json"));
            if (startsWith(request.uri, "/user/")) return userData;
            if (request.uri == "/raidboss/log") return CannedResponse::ok(fixture("raid_log.json"));
            if (request.uri == "/banner") return CannedResponse::ok(R"(["banners/spring.png"])");
            // Any other follow-up gets an empty object with a success status, so it can finish and
            // the pending count can reach zero.
            return CannedResponse::ok("{}");
        });
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXRootScene* scene() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    // Null when no KXRootScene is running or when it holds no home layer under the tag. Tests use
    // that null as proof that home was not entered or has been left.
    static KXMainGameLayer* home() {
        return scene() ? dynamic_cast<KXMainGameLayer*>(scene()->getChildByTag(KXMainGameLayer::kLayerTag)) : nullptr;
    }
    // Null stands for two cases, no home layer and no open panel, so a test expecting null should
    // know that home is present.
    static KXUILayer* top() { return home() ? home()->getUIManager()->getTopUILayer() : nullptr; }

    // The frame after the replacement lets the director take up the new scene, so that scene() and
    // home() look at it and not at the old one.
    void enter(KXRootScene* next) {
        director()->replaceScene(next);
        stepFrame();
    }
    // The two ways in differ: this one requests user data without keepAlerts and may show the
    // attack report, while createScene sends keepAlerts=true and shows no report.
    void enterFromOpening() { enter(KXMainGameLayer::createSceneFromOpening()); }
    // Becomes true once good user data has been taken in, while the follow-up requests may still
    // be running. Use it to inspect the state right after that answer.
    bool waitLoaded() {
        return stepUntil([] { return home() && home()->isLoaded(); }, kWait);
    }
    // No pending requests means finished, not successful: a refused or broken user-data answer
    // also brings the count to zero while isLoaded stays false.
    bool waitSettled() {
        return stepUntil([] { return home() && home()->getPendingCount() == 0; }, kWait);
    }
    std::size_t requestsTo(const std::string& uri) const {
        std::size_t count = 0;
        // The comparison is exact, so a query string makes a different URI, and each match adds 1.
        // The count covers the requests recorded since the list was last cleared.
        for (const auto& request : gameServer.requests()) count += request.uri == uri;
        return count;
    }
    std::string userDataUri() const {
        // Returns the first match, so after a second entry the list must have been cleared in
        // between, or the URI of the earlier entry comes back. The history path is skipped because
        // it shares the prefix.
        for (const auto& request : gameServer.requests()) {
            if (startsWith(request.uri, "/user/") && request.uri != "/user/history") return request.uri;
        }
        return std::string();
    }
    std::unique_ptr<testsupport::ScopedStorylessResources> m_noStories;
};

TEST_F(HomeLoadTest, TheUserDataAnswerCountsTheFollowUpsItSends) {
    struct Case {
        const char* extra;
        // The plain answer leaves three follow-ups pending. A limited_stage event adds none, while
        // a raidboss event adds the request for the raid log, which makes four.
        int pending;
    } const cases[] = {{"", 3}, {R"("event": {"type": "limited_stage"})", 3}, {R"("event": {"type": "raidboss"})", 4}};
    for (const Case& c : cases) {
        answerUserData(CannedResponse::ok(userData("user_plain.json", c.extra)));
        enterFromOpening();
        // Each entry builds a new home layer, so the count starts again at 1, the user-data
        // request itself.
        EXPECT_EQ(home()->getPendingCount(), 1);
        ASSERT_TRUE(waitLoaded()) << c.extra;
        // Read straight after loading, because further frames would let the follow-ups finish and
        // lower the count.
        EXPECT_EQ(home()->getPendingCount(), c.pending) << c.extra;
        ASSERT_TRUE(waitSettled()) << c.extra;
        EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    }
    EXPECT_EQ(KXUserStatus::sharedStatus()->getName(), "Mira");
    EXPECT_EQ(home()->getUserName(), "Mira");
    EXPECT_EQ(KXUserStatus::sharedStatus()->getMaxCard(), 80);
    EXPECT_EQ(KXBillingManager::sharedManager()->getAge(), 21);
    EXPECT_FLOAT_EQ(KXBillingManager::sharedManager()->getMonthlyPurchaseSum(), 12.5f);
    EXPECT_NE(home()->getTileMenuView(), nullptr);
}

TEST_F(HomeLoadTest, AnAnswerOfAnotherTypeChangesNothing) {
    enterFromOpening();
    ASSERT_TRUE(waitLoaded());
    // No frame is stepped between this snapshot and the checks, so the follow-ups still in flight
    // cannot change the count in the meantime.
    const int pending = home()->getPendingCount();
    const std::size_t panels = home()->getUIManager()->size();
    KXApi::ResponseData late;
    late.type = 12;
    late.status = 200;
    home()->receiveAPIResponse(nullptr, &late);
    EXPECT_EQ(home()->getPendingCount(), pending);
    EXPECT_EQ(home()->getUIManager()->size(), panels);
    home()->sendAPIRequest(12);
    EXPECT_EQ(home()->getPendingCount(), pending) << "a type outside the load sequence is neither sent nor counted";
}

TEST_F(HomeLoadTest, TheAttackReportIsShownOnlyAfterTheLogin) {
    answerUserData(CannedResponse::ok(fixture("user_full.json")));
    KXSaveData::sharedData()->setOnGameTutorial(2);
    enter(KXMainGameLayer::createScene());
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(userDataUri().find("keepAlerts=true") != std::string::npos, true) << userDataUri();
    // Another popup may well be on top, since the same user data also brings hero results, so the
    // check is on the type and not on an empty stack.
    EXPECT_EQ(dynamic_cast<KXUIBattleHistory*>(top()), nullptr);

    // Without this, userDataUri would return the first entry's request, which does carry
    // keepAlerts.
    gameServer.clearRequests();
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(userDataUri().find("keepAlerts"), std::string::npos) << userDataUri();
    ASSERT_NE(dynamic_cast<KXUIBattleHistory*>(top()), nullptr);
}

TEST_F(HomeLoadTest, TheDrawCountBecomesOneOnlyWithoutAFreeDraw) {
    struct Case {
        const char* extra;
        // A count of 0 is raised to 1 when no free draw is available and stays 0 when there is
        // one. A count of 3 is kept as sent.
        int count;
    } const cases[] = {{R"("canDrawFreeGacha": false, "gachaDrawCount": 0)", 1},
                       {R"("canDrawFreeGacha": true, "gachaDrawCount": 0)", 0},
                       {R"("canDrawFreeGacha": false, "gachaDrawCount": 3)", 3}};
    for (const Case& c : cases) {
        answerUserData(CannedResponse::ok(userData("user_plain.json", c.extra)));
        enterFromOpening();
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(home()->getGachaDrawCount(), c.count) << c.extra;
    }
}

// One load holds several popups, and the chain is walked in three passes: attack report then hero
// results, event view then special popup, and finally the login bonus. The first two passes stop
// early and keep the rest held, so each further endLoadData call resumes with what is left.
TEST_F(HomeLoadTest, TheChainShowsOnePopupAtATimeInItsOrder) {
    KXSaveData::sharedData()->setOnGameTutorial(2);
    KXSaveData::sharedData()->setClearedStage(5);
    engine::Dictionary* login = KXJson::parseJsonToDictionary(
        R"({"treasureBox": {"keyCount": 1, "boxes": [{"id": "b1", "itemTypeId": 3, "itemAmount": 5}]}})");
    // The bonus has to be with the manager before home is entered, because the user-data answer
    // does not supply it here.
    LoginBonusManager::Instance()->setData(login);
    answerUserData(CannedResponse::ok(fixture("user_full.json")));
    enterFromOpening();
    ASSERT_TRUE(waitSettled());

    ASSERT_NE(dynamic_cast<KXUIBattleHistory*>(top()), nullptr) << "the attack report comes first";
    home()->getUIManager()->popUILayer(false);  // its finish callback takes the next step
    auto* heroes = dynamic_cast<HeroResultView*>(top());
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->getRowCount(), 1u) << "only the known hero gets a row";
    home()->getUIManager()->popUILayer(false);
    EXPECT_EQ(home()->getUIManager()->size(), 0u) << "the hero results end the chain";

    // Starts the chain again without a new load. The report and the hero results are used up, so
    // the event view held since the load is next.
    home()->endLoadData();
    ASSERT_NE(dynamic_cast<EventActivityView*>(top()), nullptr);
    home()->getUIManager()->popUILayer(false);
    auto* special = dynamic_cast<KXMessageLayer*>(top());
    ASSERT_NE(special, nullptr);
    // Checked while the popup is still open: the flag is set on showing, not on closing.
    EXPECT_TRUE(KXSaveData::sharedData()->getSpecialPopupShown());
    home()->getUIManager()->popUILayer(false);
    EXPECT_EQ(requestsTo("/mission"), 0u) << "the special popup ends the chain";

    home()->endLoadData();
    auto* bonus = dynamic_cast<LoginBonusView*>(top());
    ASSERT_NE(bonus, nullptr);
    EXPECT_TRUE(bonus->hasData());
    home()->getUIManager()->popUILayer(false);
    EXPECT_EQ(home()->getUIManager()->size(), 0u);
    // The requests sent at the end of the chain reach the loopback server some frames later, so
    // the counts are read after the first one has arrived.
    stepUntil([&] { return requestsTo("/mission") > 0; }, kWait);
    EXPECT_EQ(requestsTo("/mission"), 1u);
    EXPECT_EQ(requestsTo("/gacha/recommend"), 1u);
    EXPECT_FALSE(home()->isNoticeChanged()) << "the chain's end opened the changed notice and cleared the flag";
}

// The plain user data brings no other popup, so the cleared stage alone puts the special popup on
// top. The second entry reads the flag set by the first and shows nothing.
TEST_F(HomeLoadTest, TheSpecialPopupIsShownOncePerSaveFile) {
    KXSaveData::sharedData()->setClearedStage(5);
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    EXPECT_NE(dynamic_cast<KXMessageLayer*>(top()), nullptr);
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    EXPECT_EQ(top(), nullptr);
}

TEST_F(HomeLoadTest, HeldPopupsAreReleasedWhenTheChainEndsEarly) {
    // Hero results end the chain with the raid view and the login bonus still held; leaving must free them.
    LoginBonusManager::Instance()->setData(KXJson::parseJsonToDictionary(
        R"({"treasureBox": {"keyCount": 1, "boxes": [{"id": "b1", "itemTypeId": 3, "itemAmount": 5}]}})"));
    answerUserData(CannedResponse::ok(fixture("user_full.json")));
    // Entering without the opening leaves out the attack report, so the hero results come first
    // and end the chain at once.
    enter(KXMainGameLayer::createScene());
    ASSERT_TRUE(waitSettled());
    EXPECT_NE(dynamic_cast<HeroResultView*>(top()), nullptr);
    enter(KXRootScene::create());
    stepFrame();
    // The shared pointer is null only if the home layer has really gone, not merely been taken off
    // the screen.
    EXPECT_EQ(KXMainGameLayer::sharedMainGameLayer(), nullptr);
}

TEST_F(HomeLoadTest, TheNoticeFlagFollowsOnlyARealChange) {
    struct Case {
        int status;
        const char* stamp;
        const char* stored;
        bool changed;
        const char* storedAfter;
    } const cases[] = {
        {200, kNoticeStamp, "", true, kNoticeStamp},
        {200, kNoticeStamp, kNoticeStamp, false, kNoticeStamp},
        {200, "", "old", false, "old"},
        {500, kNoticeStamp, "old", false, "old"},
    };
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    for (const Case& c : cases) {
        engine::UserDefault::getInstance()->setStringForKey("InformationHtmlLastModified", c.stored);
        enterFromOpening();
        ASSERT_TRUE(waitLoaded());
        KXApi::ResponseData notice;
        notice.type = KXMainGameLayer::kRequestNotice;
        notice.status = c.status;
        notice.lastModified = c.stamp;
        // The request is sent first so that the hand-made answer below belongs to a counted
        // request. No frame runs between the two calls, so the server's own answer cannot come in
        // between.
        home()->sendAPIRequest(KXMainGameLayer::kRequestNotice);
        home()->receiveAPIResponse(nullptr, &notice);
        EXPECT_EQ(home()->isNoticeChanged(), c.changed) << c.status << " " << c.stamp << " over " << c.stored;
        EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("InformationHtmlLastModified"), c.storedAfter);
    }
}

TEST_F(HomeLoadTest, ARefusedUserDataShowsTheNetworkAlertAndStaysUnloaded) {
    answerUserData(CannedResponse::withStatus(403, R"({"status": "Forbidden"})"));
    // The layer is put on the old scene before the switch, which lets the test see it carried over
    // and then removed once the request has failed.
    scene()->addLoadingLayer(nullptr, nullptr, -777);
    enter(KXMainGameLayer::createScene());
    ASSERT_NE(scene()->getLoadingLayer(), nullptr) << "the loading layer rides into the home scene";
    ASSERT_TRUE(stepUntil([] { return home() && home()->getPendingCount() == 0; }, kWait));
    EXPECT_FALSE(home()->isLoaded());
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    EXPECT_NE(dynamic_cast<KXMessageLayer*>(top()), nullptr);
    EXPECT_EQ(home()->getTileMenuView(), nullptr);
}

TEST_F(HomeLoadTest, ABrokenUserDataBodyOffersARestart) {
    // The text stops in the middle of a key, so the status is 200 but the JSON cannot be parsed.
    // This exercises the parse failure apart from the refused request.
    answerUserData(CannedResponse::ok(R"({"name": "Mira", "buil)"));
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    EXPECT_FALSE(home()->isLoaded());
    auto* alert = dynamic_cast<KXMessageLayer*>(top());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitle()->getString(), KXLocalizedString::get("UI_NET_ERROR_TITLE"));
    // Calling the handler directly stands in for a tap on the button. The switch to the title
    // takes effect over the following frames, so home() is checked after them.
    alert->onOK(nullptr);
    stepFrame();
    stepFrame();
    EXPECT_EQ(home(), nullptr);
    bool title = false;
    // The title may sit anywhere among the children of the new root scene, so all of them are
    // searched and one match is enough.
    for (engine::Node* child : scene()->getChildren()) title |= dynamic_cast<OpeningScene*>(child) != nullptr;
    EXPECT_TRUE(title) << "the OK restarts at the title";
}

TEST_F(HomeLoadTest, WithoutASessionTheHomeEntriesLeadBackToTheTitle) {
    // Drops the session that SetUp gave. The entry then returns a scene without a home layer, and
    // no user-data request goes out.
    KXNetwork::purgeSharedNetwork();
    enter(KXMainGameLayer::createScene());
    EXPECT_EQ(home(), nullptr);
    EXPECT_EQ(gameServer.requestCount(), 0u);
}

TEST_F(HomeLoadTest, TheOpeningZoomEndsAtTheStartPositionAtFullScale) {
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    KXBaseCampMap* map = home()->getBaseCampMap();
    // A condition that stays false turns stepUntil into a plain wait. Delay and zoom take 0.8 +
    // 2.2 = 3.0 s; after 0.5 s the action is still there, and after 0.5 + 3.2 = 3.7 s it must have
    // ended.
    stepUntil([] { return false; }, 0.5);
    EXPECT_NE(map->numberOfRunningActions(), 0u) << "the zoom waits 0.8 s, then runs 2.2 s";
    stepUntil([] { return false; }, 3.2);
    EXPECT_EQ(map->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(map->getScale(), 1.0f);
}

// ---- The idle checker --------------------------------------------------------------------------------------

TEST_F(HomeLoadTest, TheIdleCheckerMarksAbsenceAndNeverSwallowsATouch) {
    enterFromOpening();
    ASSERT_TRUE(waitSettled());
    auto* below = engine::createWithInit<testsupport::CountingLayer>();
    below->setTouchPriority(0);
    below->setTouchEnabled(true);
    scene()->addChild(below);
    // No touch is sent during these 31 seconds, which is long enough for the checker to mark the
    // user absent.
    stepUntil([] { return false; }, 31.0, 0.5f);
    EXPECT_TRUE(KXNetwork::sharedNetrork()->isAbsent());
    // The changed notice the chain opened covers the screen and takes every touch; close it first.
    auto* notice = dynamic_cast<KXWebView*>(home()->getChildByTag(KXMainGameLayer::kNoticeWebViewTag));
    ASSERT_NE(notice, nullptr);
    notice->close();
    // The touch is created with a reference owned by this test. It is released after both dispatch
    // calls, since the dispatcher works on the same object in each of them.
    auto* touch = new engine::Touch();
    touch->start(1, engine::Point(5, 5), engine::Point(5, 5));
    engine::TouchDispatcher::getInstance()->touchesBegan({touch});
    engine::TouchDispatcher::getInstance()->touchesEnded({touch});
    touch->release();
    EXPECT_FALSE(KXNetwork::sharedNetrork()->isAbsent());
    EXPECT_EQ(below->began, 1) << "the touch went on to the layer below";
}

// A count the server sends is bounded by the room it fills: two billion units load at once, never one by one.
TEST_F(HomeLoadTest, AHugeUnitCountLoadsBoundedByTheArmyCamps) {
    answerUserData(
        CannedResponse::ok(userData("user_plain.json", R"("units": [{"type_id": "1", "count": 2000000000}])")));
    enterFromOpening();
    ASSERT_TRUE(waitLoaded());
    EXPECT_LT(KXUserStatus::sharedStatus()->getTotalCharacterCount(), 2000000000);
}

// ---- Popups ------------------------------------------------------------------------------------------------

class HomePopupTest : public HomeLoadTest {
protected:
    void SetUp() override {
        HomeLoadTest::SetUp();
        enterFromOpening();
        // A fatal failure in SetUp keeps the test body from running, so the popup tests can use
        // home() without a null check.
        ASSERT_TRUE(waitSettled());
        home()->getUIManager()->clearUI(false);
        KXGameParameter::sharedParameter()->loadCastleData(1);
    }
    static std::string titleOfTop() {
        auto* popup = dynamic_cast<KXMessageLayer*>(top());
        // The marker keeps a missing popup apart from one with an empty title, which the
        // storage-limit test expects.
        return popup ? popup->getTitle()->getString() : std::string("<none>");
    }
    static std::string textOfTop() {
        auto* popup = dynamic_cast<KXMessageLayer*>(top());
        return popup ? popup->getText()->getString() : std::string("<none>");
    }
};

TEST_F(HomePopupTest, TheNeedResourcePopupOffersGemsUpToTheStorageLimit) {
    struct Case {
        int type;
        int storageType;
    } const cases[] = {{KXResourceData::kCoin, 6}, {KXResourceData::kPan, 4}, {KXResourceData::kElixir, 23}};
    KXUserStatus* status = KXUserStatus::sharedStatus();
    for (const Case& c : cases) {
        status->setResourceLimit(1000, c.type);
        status->setResource(300, c.type);
        // 300 + 700 = 1000 exactly fills the storage, so buying with gems is still offered. With
        // 701 below, the sum is 1001 and the popup asks for a storage upgrade instead, naming the
        // building in storageType.
        home()->openNeedResourcePopup(c.type, 700, true, nullptr, nullptr);
        EXPECT_EQ(titleOfTop(), KXLocalizedString::replaceWithResource(
                                    KXLocalizedString::get("UI_BUYRESOURCE_TITLE_BUYRESOUCE"), c.type));
        home()->getUIManager()->clearUI(false);
        home()->openNeedResourcePopup(c.type, 701, true, nullptr, nullptr);
        EXPECT_EQ(titleOfTop(), "");
        EXPECT_EQ(textOfTop(),
                  KXLocalizedString::replaceWithName(KXLocalizedString::get("UI_PURCHASEITEM_CONTENT_UPGRADESTORAGE"),
                                                     KXLocalizedString::getBuildingNameByID(c.storageType)));
        home()->getUIManager()->clearUI(false);
    }
}

TEST_F(HomePopupTest, TheBattleCheckNamesWhatIsMissing) {
    const int cost = KXGameParameter::sharedParameter()->getMatchCost();
    // A cost of zero would make cost - 1 negative, and the rows could no longer tell enough coins
    // from too few.
    ASSERT_GT(cost, 0);
    struct Case {
        int coins;
        int units;
        bool fighterCheck;
        bool valid;
        const char* title;
        const char* text;
    } const cases[] = {
        {cost, 1, false, true, nullptr, nullptr},
        {cost - 1, 1, false, false, "UI_ATTACK_TITLE_NO_COIN", "UI_ATTACK_TITLE_NO_COIN"},
        {cost, 0, false, false, "UI_ATTACK_TITLE_NO_UNIT", "UI_ATTACK_CONTENT_NO_UNIT"},
        {0, 0, true, false, "UI_ATTACK_TITLE_NO_UNIT", "UI_ATTACK_CONTENT_NO_UNIT"},
        {0, 1, true, true, nullptr, nullptr},
    };
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->setCoinLimit(100000);
    for (const Case& c : cases) {
        status->setCoin(c.coins);
        status->setCharacter(1, c.units);
        EXPECT_EQ(home()->validateBattle(c.fighterCheck, true), c.valid) << c.coins << " " << c.units;
        if (c.title) {
            EXPECT_EQ(titleOfTop(), KXLocalizedString::get(c.title));
            EXPECT_EQ(textOfTop(), KXLocalizedString::get(c.text));
        } else {
            EXPECT_EQ(top(), nullptr);
        }
        home()->getUIManager()->clearUI(false);
    }
}

TEST_F(HomePopupTest, TheConnectingIndicatorIsShownOnce) {
    home()->startConnect();
    home()->startConnect();
    int layers = 0;
    // Counting the children by tag would show a second indicator, which isConnecting alone could
    // not reveal. One stopConnect then ends the state although startConnect was called twice.
    for (engine::Node* child : home()->getChildren()) layers += child->getTag() == KXMainGameLayer::kConnectingTag;
    EXPECT_EQ(layers, 1);
    home()->stopConnect();
    EXPECT_FALSE(home()->isConnecting());
}

// Popups open in two ways: the gem item popup is stacked on the open panel, giving two, while the
// need-gem and clear-map popups close what is open first, leaving one.
TEST_F(HomePopupTest, ClearAndPushClosesOpenPanelsOnTopKeepsThem) {
    KXUILayerManager* panels = home()->getUIManager();
    KXMessageLayer* open = KXMessageLayer::create("open", "panel", "message_base.png");
    panels->pushUILayer(open, false);
    home()->openGemItemPopup("Shield", 10, nullptr, nullptr);
    EXPECT_EQ(panels->size(), 2u);
    EXPECT_NE(open->getParent(), nullptr) << "on top: the panel below stays visible";
    panels->clearUI(false);

    panels->pushUILayer(KXMessageLayer::create("open", "panel", "message_base.png"), false);
    home()->openNeedGemPopup();
    EXPECT_EQ(panels->size(), 1u);
    EXPECT_EQ(titleOfTop(), KXLocalizedString::get("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"));
    // Opened over the need-gem popup without clearing, so a size of 1 with the new title shows
    // that one popup replaced the other.
    home()->openNeedClearMapWindow();
    EXPECT_EQ(panels->size(), 1u);
    EXPECT_EQ(titleOfTop(), KXLocalizedString::get("UI_UNLOCK_TITLE_STORY"));
}

}  // namespace
