// The home screen's chrome against the loopback game server: the buttons and their dispatcher, the corners under
// a letterbox, the review request, the counters fed by real answers, the back key, the level-up and the in-game
// tutorial decisions.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../HomeTestSupport.h"
#include "Battle/Screens/KXUIHistoryLayer.h"
#include "Hero/HeroDataManager.h"
#include "LoginBonus/LoginBonusManager.h"
#include "UILayer/KXUIGiftBoxLayer.h"
#include "UILayer/KXUIQuestLayer.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXHomeMenuCalls.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMainGameLayerMenuProtocol.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "camp/KXUIGemLayer.h"
#include "camp/KXUIMarketLayer.h"
#include "camp/KXUIMarketViewLayer.h"
#include "camp/KXUIShieldLayer.h"
#include "core/KXApiGuild.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXProgressBar.h"
#include "shell/KXRootScene.h"
#include "shell/KXTabView.h"
#include "shell/KXTipsLayer.h"
#include "shell/LayoutLoader.h"
#include "shell/OpeningOption.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialMenuHandler.h"
#include "support/LoopbackRoad.h"
#include "support/StorylessResources.h"

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// Plays a whole home scene against local servers and checks what surrounds the camp. SetUp
// prepares a clean director, stores and session; a test may then change the m_ texts and call
// answer(), which turns them into the server's replies, before load() enters home and waits for
// its requests. Presses go either straight to sendPushMenu or as touches through the view, and
// results are read from the stack of panels, the tab view and children found by tag. Most story
// scripts stay switched off, because a story that starts by itself would cover the screen under
// test.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// Longest wait in seconds for server answers; after that stepUntil returns false and the assertion
// around it fails.
constexpr double kWait = 15.0;

// Reads a whole file into a string. If the file cannot be opened the result is empty, and nothing
// is reported at this point.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/home/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// Every label text under a node, depth first.
void collectLabels(const engine::Node* node, std::vector<std::string>& texts) {
    // The node's own text is added before those of its children, so front() is the text nearest
    // the root.
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) collectLabels(child, texts);
}

// A null node gives an empty list, the same as a node without labels; a test that needs to tell
// them apart must check the node itself.
std::vector<std::string> labelsOf(const engine::Node* node) {
    std::vector<std::string> texts;
    if (node) collectLabels(node, texts);
    return texts;
}

// Takes every press and remembers it.
class SwallowingHandler : public KXMainGameLayerMenuProtocol {
public:
    // Borrows the list without owning it, so the list must live as long as the handler, which home
    // owns after setMenuHandler().
    explicit SwallowingHandler(std::vector<int>* seen) : m_seen(seen) {}
    // Returning true tells home that the press has been dealt with, so the dispatcher opens
    // nothing.
    bool onMenuPushed(KXMainGameLayer*, int tag) override {
        m_seen->push_back(tag);
        return true;
    }

private:
    std::vector<int>* m_seen;
};

// A home scene loaded from the loopback game server, with the answers chosen per path.
class HomeChromeTest : public testsupport::LoopbackRoadFixture {
protected:
    // The director is destroyed first, so that no scene of an earlier test lives on while the
    // shared data is purged. The stories are switched off before home can be created. The answers
    // come last, because answer() copies the m_ texts as they are at that moment.
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        // The in-game tutorials' stories stay out of these flows; the tests that play one bring the scripts back.
        m_noStories = std::make_unique<testsupport::ScopedStorylessResources>();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXSaveData::purgeSharedData();
        engine::UserDefault* store = engine::UserDefault::getInstance();
        // Both flags are kept in the stored defaults, so one set by an earlier test would
        // otherwise change this one; the review test, for example, sets isReviewFinished.
        store->setBoolForKey("isReviewFinished", false);
        store->setBoolForKey("isSocialVisit", false);
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        hometest::giveSession();
        staticHost.setFallback(CannedResponse::ok(""));
        m_history = R"({"log": []})";
        m_missions = "{}";
        answer();
    }
    // Scenes go first, then the shared managers whose data outlives a single test. The story
    // scripts are brought back before the base fixture ends, in the reverse order of SetUp.
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        LoginBonusManager::Instance()->setData(nullptr);
        Tovin::HeroDataManager::Instance()->purgeData();
        m_noStories.reset();
        LoopbackRoadFixture::TearDown();
    }

    // Turns the m_ members into the server's replies. They are copied into locals so that the
    // handler captures texts and not the fixture; a later change to a member therefore has no
    // effect until answer() is called again.
    void answer() {
        const std::string history = m_history;
        const std::string missions = m_missions;
        const std::string donateLog = m_donateLog;
        std::string userData = fixture("user_plain.json");
        // Puts the extra keys in front of the last closing brace: {"a":1} with "b":2 becomes
        // {"a":1,"b":2}. The fixture must therefore be a JSON object with at least one key, and
        // m_userExtra is written without outer braces or a leading comma.
        if (!m_userExtra.empty()) userData.insert(userData.rfind('}'), "," + m_userExtra);
        const int historyStatus = m_historyStatus;
        gameServer.setHandler([=](const RecordedRequest& request) {
            // Comes before the "/user/" prefix test, which would also match this path. It is the
            // one reply whose status a test can choose.
            if (request.uri == "/user/history") return CannedResponse::withStatus(historyStatus, history);
            if (request.uri.compare(0, 6, "/user/") == 0) return CannedResponse::ok(userData);
            if (request.uri == "/mission") return CannedResponse::ok(missions);
            if (request.uri == "/fortress/log") return CannedResponse::ok(donateLog);
            return CannedResponse::ok("{}");
        });
    }
    // Replaces the current scene with a new home and waits until it is loaded with nothing
    // pending. Pointers into an earlier home must not be used after it.
    void load() {
        director()->replaceScene(KXMainGameLayer::createScene());
        stepFrame();
        ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }, kWait));
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXRootScene* scene() { return dynamic_cast<KXRootScene*>(director()->getRunningScene()); }
    // Null while another scene runs or before the first load(). The helpers below that go through
    // it, panels() and top(), need a live home.
    static KXMainGameLayer* home() {
        return scene() ? dynamic_cast<KXMainGameLayer*>(scene()->getChildByTag(KXMainGameLayer::kLayerTag)) : nullptr;
    }
    static KXUILayerManager* panels() { return home()->getUIManager(); }
    static KXUILayer* top() { return panels()->getTopUILayer(); }
    static std::string titleOfTop() {
        auto* popup = dynamic_cast<KXMessageLayer*>(top());
        return popup ? popup->getTitle()->getString() : std::string("<none>");
    }
    // A finger down and up on a point of the design screen, through the view like a real touch.
    static void tap(const engine::Point& at) {
        // The view counts y from the top while the design screen counts it from the bottom: a tap
        // at design y 400 is sent as 720 - 400 = 320. This holds for the 1280 x 720 frame of
        // SetUp, where both have the same size.
        float xs[] = {at.x};
        float ys[] = {720.0f - at.y};
        const int ids[] = {1};
        director()->getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
        director()->getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
    }
    // A node's position is given in its parent's space, so it is the parent that converts it. The
    // node must have a parent.
    static engine::Point worldOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // Bodies for "/user/history" and "/mission". SetUp fills them with an empty log and an empty
    // object; new values need answer() and then load() to reach the screen.
    std::string m_history;
    std::string m_missions;
    std::string m_donateLog = "{}";
    std::string m_userExtra;  // keys added to the user data, a later one winning
    // Status sent with the history body alone; the other replies do not use it.
    int m_historyStatus = 200;
    // While this is held the story scripts cannot be read; reset() makes them readable again.
    std::unique_ptr<testsupport::ScopedStorylessResources> m_noStories;
};

// ---- Dispatch ----------------------------------------------------------------------------------------------

TEST_F(HomeChromeTest, EachTagOpensItsScreenAndAnyOtherTagNothing) {
    load();
    // The camp allows the hero camp, so the login started the hero tutorial, whose hold on the shop button is not
    // what this case checks.
    home()->resetMenuHandler();
    KXUserStatus::sharedStatus()->setHasCoupon(true);
    // Each check is a plain function pointer, so its lambda captures nothing and reaches the
    // screen through the fixture's static helpers. The text names what should have opened and is
    // used in the failure message.
    struct Case {
        int tag;
        const char* opens;
        bool (*check)(KXUILayer* top);
    } const cases[] = {
        {KXMainGameLayer::kMenuQuest, "quest panel", [](KXUILayer* t) { return !!dynamic_cast<KXUIQuestLayer*>(t); }},
        {KXMainGameLayer::kMenuOption, "options", [](KXUILayer* t) { return !!dynamic_cast<OpeningOption*>(t); }},
        {KXMainGameLayer::kMenuShop, "market", [](KXUILayer* t) { return !!dynamic_cast<KXUIMarketLayer*>(t); }},
        {KXMainGameLayer::kMenuShield, "shield shop", [](KXUILayer* t) { return !!dynamic_cast<KXUIShieldLayer*>(t); }},
        {KXMainGameLayer::kMenuGem, "gem shop", [](KXUILayer* t) { return !!dynamic_cast<KXUIGemLayer*>(t); }},
        {KXMainGameLayer::kMenuCoupon, "gift box", [](KXUILayer* t) { return !!dynamic_cast<KXUIGiftBoxLayer*>(t); }},
        {KXMainGameLayer::kMenuClan, "guild lock popup",
         [](KXUILayer*) { return titleOfTop().empty() && !home()->getCurrentTabView(); }},
        {KXMainGameLayer::kMenuSocial, "social tab view of 1 tab",
         [](KXUILayer*) { return home()->getCurrentTabView() && home()->getCurrentTabView()->getTabCount() == 1; }},
        {KXMainGameLayer::kMenuRaidEvent, "raid tab view of 3 tabs",
         [](KXUILayer*) { return home()->getCurrentTabView() && home()->getCurrentTabView()->getTabCount() == 3; }},
        {KXMainGameLayer::kMenuBattleLog, "nothing before the log", [](KXUILayer* t) { return t == nullptr; }},
        {KXMainGameLayer::kMenuGuildEvent, "event tab view of 4 tabs",
         [](KXUILayer*) { return home()->getCurrentTabView() && home()->getCurrentTabView()->getTabCount() == 4; }},
        {4242, "nothing", [](KXUILayer* t) { return t == nullptr; }},
    };
    for (const Case& c : cases) {
        // Cleared before each press, so that top() and the tab view belong to this tag and not to
        // the one before. For the tags that open nothing, an old panel would be a false failure.
        panels()->clearUI(false);
        home()->sendPushMenu(c.tag);
        EXPECT_TRUE(c.check(top())) << c.tag << " should open the " << c.opens;
    }
    panels()->clearUI(false);
    EXPECT_EQ(home()->getCurrentTabView(), nullptr) << "a tab view's finish callback forgets it";

    home()->sendPushMenu(KXMainGameLayer::kMenuNotice);
    // The notice page is a child of home and not a panel on the stack, hence the search by tag.
    EXPECT_NE(home()->getChildByTag(KXMainGameLayer::kNoticeWebViewTag), nullptr);
    KXTipsLayer* tips = home()->getTipsLayer();
    ASSERT_NE(tips, nullptr) << "a new player has the tips balloon";
    // Two presses show that the button switches both ways. The condition is never true, so a full
    // second is stepped each time, enough for the balloon to finish appearing or leaving.
    for (int press = 0; press < 2; ++press) {
        const bool shown = tips->isVisible();
        home()->sendPushMenu(KXMainGameLayer::kMenuTips);
        stepUntil([] { return false; }, 1.0, 0.1f);
        EXPECT_NE(tips->isVisible(), shown) << "press " << press;
    }
}

// With no units the press ends in a popup and no loading layer may exist; with five it must be the
// other way round. The popup is cleared in between so that the second check on top() counts.
TEST_F(HomeChromeTest, TheAttackButtonStartsTheMatchOnlyWithAnArmy) {
    load();
    KXUserStatus::sharedStatus()->setCharacter(1, 0);
    home()->sendPushMenu(KXMainGameLayer::kAttackButtonTag);
    EXPECT_EQ(titleOfTop(), text("UI_ATTACK_TITLE_NO_UNIT"));
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    panels()->clearUI(false);
    KXUserStatus::sharedStatus()->setCharacter(1, 5);
    home()->sendPushMenu(KXMainGameLayer::kAttackButtonTag);
    EXPECT_EQ(top(), nullptr);
    EXPECT_NE(scene()->getLoadingLayer(), nullptr) << "the loading layer leads into the match";
}

TEST_F(HomeChromeTest, TheQuestButtonStoresTodaysResetTime) {
    load();
    // Emptied first, so that a value found afterwards must have been written by this press.
    engine::UserDefault::getInstance()->setStringForKey("dailyMissionResetTime", "");
    KXHomeMenuCalls::sendPushMenu(KXMainGameLayer::kMenuQuest);
    EXPECT_NE(dynamic_cast<KXUIQuestLayer*>(top()), nullptr) << "the side menu's call reaches the live home layer";
    EXPECT_FALSE(engine::UserDefault::getInstance()->getStringForKey("dailyMissionResetTime").empty());
}

// The list must hold exactly one tag, which shows that the handler was asked once. The same press
// after resetMenuHandler() opens the panel, so the handler was what stopped it.
TEST_F(HomeChromeTest, ATutorialHandlerThatTakesThePressStopsTheDispatch) {
    load();
    std::vector<int> seen;
    home()->setMenuHandler(std::make_unique<SwallowingHandler>(&seen));
    home()->sendPushMenu(KXMainGameLayer::kMenuQuest);
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(seen, std::vector<int>{KXMainGameLayer::kMenuQuest});
    home()->resetMenuHandler();
    home()->sendPushMenu(KXMainGameLayer::kMenuQuest);
    EXPECT_NE(dynamic_cast<KXUIQuestLayer*>(top()), nullptr);
}

// Uses real touches, because calling the dispatcher directly would pass by the blocker that
// disableLayer() lays over the screen. Repeating the tap after enableLayer() proves that the point
// was really on the button.
TEST_F(HomeChromeTest, ButtonsPressedWhileDisabledNeverReachTheDispatcher) {
    load();
    engine::Node* quest = home()->getMenuItemByTag(KXMainGameLayer::kMenuQuest);
    ASSERT_NE(quest, nullptr);
    home()->disableLayer();
    EXPECT_NE(home()->getChildByTag(KXMainGameLayer::kTouchBlockerTag), nullptr);
    tap(worldOf(quest));
    stepFrame();
    EXPECT_EQ(top(), nullptr);
    home()->enableLayer();
    EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kTouchBlockerTag), nullptr);
    tap(worldOf(quest));
    stepFrame();
    EXPECT_NE(dynamic_cast<KXUIQuestLayer*>(top()), nullptr) << "the same tap works once enabled";
}

// ---- Corners -----------------------------------------------------------------------------------------------

TEST_F(HomeChromeTest, WithoutALetterboxTheButtonsStandAtTheirTablePositions) {
    // SetUp's frame has the size of the design screen, 1280 x 720, so the letterbox offset is zero
    // and the positions are those of the table.
    load();
    struct Case {
        int tag;
        float x;
        float y;
    } const cases[] = {{KXMainGameLayer::kMenuAttack, 1188, 85},     {KXMainGameLayer::kMenuShop, 92, 85},
                       {KXMainGameLayer::kMenuQuest, 1223, 474},     {KXMainGameLayer::kMenuClan, 1225, 590},
                       {KXMainGameLayer::kMenuBattleLog, 1223, 220}, {KXMainGameLayer::kMenuTips, 62, 494}};
    for (const Case& c : cases) {
        engine::Node* button = home()->getMenuItemByTag(c.tag);
        ASSERT_NE(button, nullptr) << c.tag;
        EXPECT_FLOAT_EQ(button->getPositionX(), c.x) << c.tag;
        EXPECT_FLOAT_EQ(button->getPositionY(), c.y) << c.tag;
    }
}

// Does not use the fixture, as each frame size needs its own director and view and no server is
// involved. One frame is wider than the design screen and the other taller, so that both
// directions of the letterbox are covered.
TEST(HomeCornerTest, ButtonsMoveOutwardsByTheLetterboxStrictlyPastTheCentre) {
    struct Frame {
        int width;
        int height;
    } const frames[] = {{1600, 720}, {1280, 900}};
    // The sign tells which way a button moves. The centre is (640, 360) and belongs to the left
    // and lower side: x 641 moves right but 640 left, y 361 moves up but 360 down.
    struct Case {
        float x;
        float y;
        float dxSign;
        float dySign;
    } const cases[] = {{641, 100, 1, -1}, {640, 100, -1, -1}, {100, 361, -1, 1}, {100, 360, -1, -1}};
    for (const Frame& f : frames) {
        engine::Director::destroyInstance();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(f.width, f.height);
        engine::Director::getInstance()->setOpenGLView(view);
        KXMainGameLayer* home = hometest::createOfflineHome();
        ASSERT_NE(home, nullptr);
        // The offset is measured in screen units and the buttons stand in the scaled root, so it
        // is multiplied by the inverse scale before it is compared with positions.
        const float dx = home->getOffsetX() * home->getInverseRootScale();
        const float dy = home->getOffsetY() * home->getInverseRootScale();
        EXPECT_GT(dx + dy, 0.0f) << "the frame is letterboxed";
        // Each button gets its own tag, 50001 to 50004; tag ends on the last one, which is then
        // used to check removeMenu().
        int tag = 50000;
        for (const Case& c : cases) {
            engine::MenuItemSprite* item = home->setCityMenuIcon("icon_shop.png", engine::Point(c.x, c.y), ++tag);
            EXPECT_FLOAT_EQ(item->getPositionX(), c.x + c.dxSign * dx) << f.width << "x" << f.height << " " << c.x;
            EXPECT_FLOAT_EQ(item->getPositionY(), c.y + c.dySign * dy) << f.width << "x" << f.height << " " << c.y;
        }
        home->removeMenu(tag);
        EXPECT_EQ(home->getMenuItemByTag(tag), nullptr);
    }
    // There is no TearDown here, so the last director is destroyed by hand to keep its view size
    // from the next test.
    engine::Director::destroyInstance();
}

// ---- Review request ----------------------------------------------------------------------------------------

TEST_F(HomeChromeTest, TheReviewPopupAsksOnEvenCastleGradesUpToSixUntilReviewed) {
    load();
    // Type 2 is the castle. Even grades ask up to and including 6, and there is no lower limit, so
    // 0 and -2 ask as well. Grade 3 is odd, 8 is too high, and type 6 is another building.
    struct Case {
        int type;
        int grade;
        bool asks;
    } const cases[] = {{2, 2, true},  {2, 4, true},  {2, 6, true},  {2, 0, true},
                       {2, -2, true}, {2, 3, false}, {2, 8, false}, {6, 2, false}};
    for (const Case& c : cases) {
        // Without this the popup of the case before would still be on top and make a grade that
        // must not ask look as if it did.
        panels()->clearUI(false);
        home()->checkReviewed(c.type, c.grade);
        EXPECT_EQ(titleOfTop() == text("UI_RATE_TITLE_RATE"), c.asks) << c.type << " grade " << c.grade;
    }
    // Choosing to review stores a flag, and the grade that asked above, castle 2, must then stay
    // silent.
    home()->goToReview(nullptr);
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("isReviewFinished", false));
    panels()->clearUI(false);
    home()->checkReviewed(2, 2);
    EXPECT_EQ(top(), nullptr) << "never again once the player chose to review";
}

// ---- Counters from server answers --------------------------------------------------------------------------

TEST_F(HomeChromeTest, TheBattleLogCountComesFromASuccessfulHistoryAnswer) {
    // Unread entries add up across visits until the log is read.
    struct Case {
        // The cases build on each other and must stay in this order. The first log brings 2 unread
        // entries. In the third just the entry at 2000000400 is newer than 2000000300, which gives
        // 3. The failed answer between them must not count: had its 2000000900 been taken as the
        // newest time, the third log would have added nothing.
        int status;
        const char* body;
        bool readFirst;
        bool icon;
        bool visible;
        const char* count;
    } const cases[] = {
        {200, R"({"log": [{"time": 2000000300}, {"time": 2000000200}]})", false, true, true, "2"},
        {500, R"({"log": [{"time": 2000000900}]})", false, false, false, ""},
        {200, R"({"log": [{"time": 2000000400}, {"time": 2000000300}]})", false, true, true, "3"},
        {200, R"({"log": []})", true, true, false, "0"},
    };
    for (const Case& c : cases) {
        // Reading the log sets the unread count to zero. The empty log after it shows that the
        // icon is still created then, with the text "0", but hidden.
        if (c.readFirst) KXNetwork::sharedNetrork()->getNetworkCache()->readBattleLog();
        m_historyStatus = c.status;
        m_history = c.body;
        answer();
        load();
        engine::Node* icon = home()->getBattleLogCountIcon();
        ASSERT_EQ(icon != nullptr, c.icon) << c.body;
        // Null is the expected result for the failed answer, and there is nothing more to look at.
        if (!icon) continue;
        EXPECT_EQ(icon->getParent(), home()->getMenuItemByTag(KXMainGameLayer::kMenuBattleLog));
        EXPECT_EQ(icon->isVisible(), c.visible) << c.body;
        EXPECT_EQ(labelsOf(icon), std::vector<std::string>{c.count});
    }
}

// The layer is created outside the running scene, and the response has the right type, a good
// status and a new entry. That it is not the live home is the one reason left for ignoring it.
TEST_F(HomeChromeTest, ABattleLogAnswerForNoLiveHomeChangesNothing) {
    KXMainGameLayer* offline = hometest::createOfflineHome();
    KXApi::ResponseData response;
    response.type = KXMainGameLayer::kRequestHistory;
    response.status = 200;
    response.body = R"({"log": [{"time": 2000000500}]})";
    // The count is read beforehand instead of being taken as 0, since the cache is shared and may
    // hold rows from earlier tests.
    const int before = KXNetwork::sharedNetrork()->getNetworkCache()->getBattleLogCount();
    offline->receiveAPIResponse(KXNetwork::sharedNetrork(), &response);
    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getBattleLogCount(), before);
    EXPECT_EQ(offline->getBattleLogCountIcon(), nullptr);
}

// A single entry is enough for the button to work; with the empty log of SetUp the same press
// opens nothing. Opening the page also reads the log, so the counter icon is hidden at once.
TEST_F(HomeChromeTest, TheBattleLogButtonOpensTheLogOnceEntriesArrived) {
    m_history = R"({"log": [{"time": 2000000700}]})";
    answer();
    load();
    home()->sendPushMenu(KXMainGameLayer::kMenuBattleLog);
    KXTabView* tabs = home()->getCurrentTabView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_NE(dynamic_cast<KXUIHistoryLayer*>(tabs->getTab(0)), nullptr);
    EXPECT_FALSE(home()->getBattleLogCountIcon()->isVisible());
}

TEST_F(HomeChromeTest, QuestCountsComeFromTasksAndMissions) {
    // Finished work goes first: one complete task and one mission at 3 of 3 give 2 with the
    // effect, and the unfinished ones beside them are left out. With nothing finished, the two
    // open missions are counted instead, without the effect. With neither, the counter has no
    // label.
    struct Case {
        const char* body;
        std::vector<std::string> counts;
        bool effect;
    } const cases[] = {
        {R"({"tasks": {"1": {"complete": true}, "2": {"complete": false}},
             "missions": [{"currentCount": 3, "targetCount": 3}, {"currentCount": 1, "targetCount": 5}]})",
         {"2"},
         true},
        {R"({"tasks": {}, "missions": [{"currentCount": 0, "targetCount": 5}, {"currentCount": 4, "targetCount": 5}]})",
         {"2"},
         false},
        {R"({"tasks": {}, "missions": []})", {}, false},
    };
    for (const Case& c : cases) {
        m_missions = c.body;
        answer();
        load();
        // The counter is created when the mission answer has been handled, so the test waits for
        // it to appear. This holds for the empty case too, where the node exists but carries no
        // text.
        ASSERT_TRUE(stepUntil(
            [] {
                return home()
                           ->getMenuItemByTag(KXMainGameLayer::kMenuQuest)
                           ->getChildByTag(KXMainGameLayer::kQuestCountTag) != nullptr;
            },
            kWait));
        engine::Node* quest = home()->getMenuItemByTag(KXMainGameLayer::kMenuQuest);
        EXPECT_EQ(labelsOf(quest->getChildByTag(KXMainGameLayer::kQuestCountTag)), c.counts) << c.body;
        EXPECT_EQ(quest->getChildByTag(KXMainGameLayer::kQuestEffectTag) != nullptr, c.effect) << c.body;
    }
}

// Asks for the donation log directly, with home as the receiver, and waits for the toast that its
// answer must bring up.
TEST_F(HomeChromeTest, DonationToastsNameTheDonorAndTheUnit) {
    m_donateLog = R"({"log": [{"content": {"time": 2000000100, "userName": "Rin", "typeId": 1}}]})";
    answer();
    load();
    KXApiGuild::getDonateHistory(home(),
                                 static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveResponseForGetDonateLog));
    ASSERT_TRUE(stepUntil([] { return scene()->getChildByTag(KXRootScene::kToastTag) != nullptr; }, kWait));
    // The message has two places marked for a name, filled one at a time: the first call puts in
    // the donor, the second the unit. The last check makes sure that no marker is left in the
    // expected text, so the comparison cannot pass on a half-filled one.
    const std::string expected = KXLocalizedString::replaceWithName(
        KXLocalizedString::replaceWithName(text("UI_NOTICECLAN_LABEL_NOTICE_DONATE"), "Rin"),
        KXLocalizedString::getUnitNameByID(1));
    EXPECT_EQ(labelsOf(scene()->getChildByTag(KXRootScene::kToastTag)).front(), expected);
    EXPECT_EQ(expected.find("<name>"), std::string::npos);
}

// ---- Back key ----------------------------------------------------------------------------------------------

TEST_F(HomeChromeTest, TheBackKeyClosesTheTopPanelThenOffersTheTitle) {
    load();
    // Builds a new panel on each call, because a panel that was closed by the back key cannot be
    // pushed again.
    auto popup = [] { return KXMessageLayer::create("open", "panel", "message_base.png"); };

    panels()->pushUILayer(popup(), false);
    home()->pushBackButton();
    EXPECT_EQ(panels()->size(), 0u) << "the top panel";

    // The tab view and its panel are two entries on the stack, and one press removes both, since
    // the tab view has nothing left above it.
    KXTabView* tabs = home()->createTabView(1);
    tabs->addTabChild(popup());
    home()->pushBackButton();
    EXPECT_EQ(panels()->size(), 0u) << "the panel, then the tab view it uncovered";

    // Here the stack holds three entries: the tab view and two panels. The press takes the upper
    // panel and leaves 2, because the tab view is still covered by the other one.
    tabs = home()->createTabView(1);
    tabs->addTabChild(popup());
    tabs->addTabChild(popup());
    home()->pushBackButton();
    EXPECT_EQ(panels()->size(), 2u) << "a tab view under another panel stays";
    EXPECT_EQ(home()->getCurrentTabView(), tabs);
    panels()->clearUI(false);

    home()->pushBackButton();
    EXPECT_EQ(titleOfTop(), text("UI_FINISH_MAIN_TITLE")) << "with no panel, the way back to the title";
    panels()->clearUI(false);

    // With the modal flag set the key must do nothing, not even ask about the title as it did just
    // before. The flag is popped again so that it does not stay behind on the scene.
    scene()->pushAppFlag(KXRootScene::kAppFlagModal);
    home()->pushBackButton();
    EXPECT_EQ(top(), nullptr) << "a modal screen keeps the key";
    scene()->popAppFlag();
}

// ---- Level-up and building upgrades ------------------------------------------------------------------------

TEST_F(HomeChromeTest, ALevelUpClosesThePanelsAndDisablesTheScreenForTwoSeconds) {
    // A panel is opened first to see it closed by the level-up, which is set off by the same
    // notification the game posts.
    load();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    panels()->pushUILayer(KXMessageLayer::create("open", "panel", "message_base.png"), false);
    status->setLevel(4);
    // The level is set before the required experience is read, as a quarter of the new level's
    // amount is wanted. That is what the bar must show at the end: 25 percent, within one point.
    status->setXp(status->getRequiredXp() / 4);
    engine::NotificationCenter::getInstance()->postNotification("UserLvUp");
    EXPECT_EQ(panels()->size(), 0u);
    EXPECT_EQ(home()->getLevelLabel()->getString(), "4");
    EXPECT_NE(home()->getChildByTag(KXMainGameLayer::kTouchBlockerTag), nullptr);
    // The two waits lie around the two seconds: at 1.9 s the blocker must still be there and at
    // about 2.1 s it must be gone.
    stepUntil([] { return false; }, 1.9, 0.1f);
    EXPECT_NE(home()->getChildByTag(KXMainGameLayer::kTouchBlockerTag), nullptr) << "still disabled at 1.9 s";
    stepUntil([] { return false; }, 0.2, 0.1f);
    EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kTouchBlockerTag), nullptr);
    EXPECT_NEAR(home()->getExpBar()->getPercentage(), 25.0f, 1.0f);
    // The flash is a child of the bar and has to be removed with the rest once the screen is
    // enabled again.
    EXPECT_EQ(home()->getExpBar()->getChildByTag(KXMainGameLayer::kLevelUpFlashTag), nullptr);
}

// Other screens reach home through these hooks without knowing its class. Each is checked before
// it is called; the status is changed first, because the hook takes its value from there.
TEST_F(HomeChromeTest, TheHomeHooksShowTheNewNameAndTheCoupon) {
    load();
    KXUserStatus::sharedStatus()->setName("Noa");
    ASSERT_TRUE(KXHomeScreen::hooks().updateUserName);
    KXHomeScreen::hooks().updateUserName();
    EXPECT_EQ(home()->getNameLabel()->getString(), "Noa");
    EXPECT_EQ(home()->getUserName(), "Noa");
    KXUserStatus::sharedStatus()->setHasCoupon(true);
    ASSERT_TRUE(KXHomeScreen::hooks().updateCouponIcon);
    KXHomeScreen::hooks().updateCouponIcon();
    EXPECT_NE(home()->getMenuItemByTag(KXMainGameLayer::kMenuCoupon), nullptr);
    // The same hook works in both directions: with the flag off it takes the button away again.
    KXUserStatus::sharedStatus()->setHasCoupon(false);
    KXHomeScreen::hooks().updateCouponIcon();
    EXPECT_EQ(home()->getMenuItemByTag(KXMainGameLayer::kMenuCoupon), nullptr);
}

// The storage is created but never put on the map. The bar must therefore react to the
// notification and to the object sent along with it.
TEST_F(HomeChromeTest, AnUpgradedElixirStorageShowsTheElixirBar) {
    load();
    ASSERT_FALSE(home()->getElixirBar()->isVisible()) << "the plain camp has no elixir";
    KXStaticObject* storage =
        KXTileCreator::createStaticObject(KXUserStatus::createTileData(5, 5, KXBuildingType::kElixirStorage, 1, "e1"));
    ASSERT_NE(storage, nullptr);
    engine::NotificationCenter::getInstance()->postNotification(KXStaticObject::kUpgradeBuilding, storage);
    EXPECT_TRUE(home()->getElixirBar()->isVisible());
}

TEST_F(HomeChromeTest, ADiscountedCardDrawIsTippedOnlyWithACardLaboratory) {
    // The two camps differ in the castle's grade and in the building of type 21, the card
    // laboratory. With it the tip is shown after 0 or 1 draws and not after 2; without it not even
    // at 0.
    constexpr const char* kWithLab =
        R"([{"typeId": 2, "x": 23, "y": 23, "grade": 4, "id": "c"}, {"typeId": 21, "x": 10, "y": 10, "grade": 1, "id": "w"}])";
    constexpr const char* kWithoutLab = R"([{"typeId": 2, "x": 23, "y": 23, "grade": 2, "id": "c"}])";
    struct Case {
        const char* buildings;
        int draws;
        bool tipped;
    } const cases[] = {
        {kWithLab, 0, true},
        {kWithLab, 1, true},
        {kWithLab, 2, false},
        {kWithoutLab, 0, false},
    };
    for (const Case& c : cases) {
        // Replaces the buildings of the user data and switches the free draw off in each case, so
        // a free card cannot be the reason for a tip.
        m_userExtra = std::string(R"("buildings": )") + c.buildings +
                      R"(, "canDrawFreeGacha": false, "gachaDrawCount": )" + std::to_string(c.draws);
        answer();
        load();
        ASSERT_NE(home()->getTipsLayer(), nullptr);
        // The stage's fixed tip shows at once and wins over any given text; the lottery tip is one more show.
        EXPECT_EQ(home()->getTipsLayer()->getShowCount(), c.tipped ? 2 : 1) << c.draws;
    }
}

// ---- In-game tutorials -------------------------------------------------------------------------------------

TEST_F(HomeChromeTest, CheckStoryStartsTheHeroThenTheCardTutorial) {
    load();
    // starts is the answer of checkStory() and heroHandler whether the hero tutorial took over the
    // buttons. They differ in the second case, where the handler is installed although the call
    // answers false. The last case starts the card tutorial again even though it is marked as
    // done, because its laboratory is not there.
    struct Case {
        const char* name;
        int castle;
        bool heroShop;
        bool heroDone;
        bool lab;
        bool cardDone;
        bool starts;
        bool heroHandler;
    } const cases[] = {
        {"hero shop built, hero tutorial open", 2, true, false, false, false, true, true},
        {"no hero shop: the missing story answers false", 2, false, true, false, false, false, true},
        {"hero done, castle below 3", 2, true, true, false, false, false, false},
        {"card tutorial open", 3, true, true, false, false, true, false},
        {"card done with its laboratory", 4, true, true, true, true, false, false},
        {"card done but no laboratory", 3, true, true, false, true, true, false},
    };
    KXGameParameter* master = KXGameParameter::sharedParameter();
    KXSaveData* save = KXSaveData::sharedData();
    for (const Case& c : cases) {
        // A started hero tutorial opens the hero screen, which a later start must not find open.
        panels()->clearUI(false);
        home()->resetMenuHandler();
        // The counts of finished buildings add up, so they are reset before each case; otherwise a
        // hero shop or laboratory from an earlier case would still count.
        master->resetBuildCount();
        if (c.castle > 0) master->loadCastleData(c.castle);
        // 29 is the hero shop and 21 the card laboratory. Below, 4 is the saved flag of the hero
        // tutorial and 3 that of the card tutorial.
        if (c.heroShop) master->plusDoneBuild(29);
        if (c.lab) master->plusDoneBuild(21);
        c.heroDone ? save->setOnGameTutorial(4) : save->resetOnGameTutorial(4);
        c.cardDone ? save->setOnGameTutorial(3) : save->resetOnGameTutorial(3);
        EXPECT_EQ(home()->checkStory(), c.starts) << c.name;
        EXPECT_EQ(dynamic_cast<TutorialMenuHandlerForHero*>(home()->getMenuHandler()) != nullptr, c.heroHandler)
            << c.name;
        // The hero screen needs both: the tutorial must have started and the shop must be built.
        // In the second case the handler alone is not enough.
        EXPECT_EQ(home()->getHeroController().isExistHeroView(), c.heroHandler && c.heroShop) << c.name;
    }
    panels()->clearUI(false);
    home()->resetMenuHandler();
    // Sets up a card tutorial that is due: castle 3, its flag cleared, and the hero tutorial still
    // marked as done from the last case. The open panel is then what keeps it from starting.
    master->loadCastleData(3);
    panels()->pushUILayer(KXMessageLayer::create("open", "panel", "message_base.png"), false);
    save->resetOnGameTutorial(3);
    EXPECT_FALSE(home()->checkStory()) << "never over an open panel";
}

// A tutorial whose first story cannot be read goes on at once: its handler holds the buttons and its arrow shows.
TEST_F(HomeChromeTest, ATutorialWithoutItsFirstStoryPointsAtItsButtonAtOnce) {
    load();
    struct Case {
        const char* name;
        // Pointer to the method that starts the tutorial, so that both go through the same checks.
        void (KXMainGameLayer::*start)();
        int button;
    };
    const Case cases[] = {{"battle log", &KXMainGameLayer::startTutorialHistory, KXMainGameLayer::kMenuBattleLog},
                          {"magic cards", &KXMainGameLayer::startTutorialMagic, KXMainGameLayer::kMenuShop}};
    KXGameParameter::sharedParameter()->resetBuildCount();
    for (const Case& c : cases) {
        // The handler and the arrow of the previous start, including the one made while home was
        // loading, are removed so that those found below must come from this one.
        home()->resetMenuHandler();
        home()->removeChildByTag(KXMainGameLayer::kTutorialArrowTag, true);
        (home()->*c.start)();
        EXPECT_EQ(top(), nullptr) << c.name;
        EXPECT_NE(home()->getMenuHandler(), nullptr) << c.name;
        engine::Node* arrow = home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag);
        ASSERT_NE(arrow, nullptr) << c.name;
        const engine::Point button = home()->getMenuItemByTag(c.button)->getPosition();
        // The arrow moves to and fro beside its button, so its height may differ by up to a
        // quarter of the arrow's own height; the hundredth allows for rounding.
        EXPECT_NEAR(arrow->getPosition().y, button.y, arrow->getContentSize().height / 4 + 0.01f) << c.name;
    }
}

TEST_F(HomeChromeTest, TheBattleLogTutorialPlaysItsStoryThenPointsAtTheBattleLogButton) {
    load();
    // The chain's end started the hero tutorial, which without its story pointed at the shop at once.
    ASSERT_NE(home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag), nullptr);
    home()->removeChildByTag(KXMainGameLayer::kTutorialArrowTag, true);
    // The scripts come back after load(), because the tutorial started at login would otherwise
    // have played a story of its own and covered the screen.
    m_noStories.reset();
    home()->startTutorialHistory();
    auto* story = dynamic_cast<KXStoryLayer*>(top());
    ASSERT_NE(story, nullptr) << "the packaged battle-log tutorial";
    // Held so that getPageCount() can still be asked after the story has closed itself and left
    // the stack. The release() below must match it.
    story->retain();
    EXPECT_NE(dynamic_cast<TutorialMenuHandlerForHistory*>(home()->getMenuHandler()), nullptr);
    // The arrow has to wait for the end of the story, unlike in the case above where the story
    // could not be read.
    EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag), nullptr);
    int taps = 0;
    // Each tap is followed by a short wait so that the page can change. The limit of 40 taps ends
    // the loop if the story hangs, and the check that no panel is left then fails.
    while (top() == story && taps++ < 40) {
        tap(engine::Point(640, 400));
        stepUntil([] { return false; }, 0.1);
    }
    EXPECT_GE(story->getPageCount(), 4) << "every page was played";
    story->release();
    EXPECT_EQ(top(), nullptr);
    engine::Node* arrow = home()->getChildByTag(KXMainGameLayer::kTutorialArrowTag);
    ASSERT_NE(arrow, nullptr);
    // Beside the button, give or take its nudge.
    const engine::Point beside =
        home()->getMenuItemByTag(KXMainGameLayer::kMenuBattleLog)->getPosition() + engine::Point(-100, 0);
    // The arrow sits 100 to the left of the button and swings sideways, so x gets a tolerance of a
    // quarter of its width while y must match exactly.
    EXPECT_NEAR(arrow->getPosition().x, beside.x, arrow->getContentSize().width / 4 + 0.01f);
    EXPECT_FLOAT_EQ(arrow->getPosition().y, beside.y);
    // Playing the story to its end is also saved.
    EXPECT_TRUE(KXSaveData::sharedData()->getStoryFlag(3, 2, 1));
}

// Calls finishTutorialMagic() directly, in place of playing the story up to it. The building
// counts are reset first so that no laboratory counts as built.
TEST_F(HomeChromeTest, AfterTheCardStoryTheLaboratoryCannotBeLeftUnplaced) {
    load();
    KXGameParameter::sharedParameter()->resetBuildCount();
    KXSettingTile* setting = home()->getBaseCampMap()->getSettingTile();
    ASSERT_NE(setting, nullptr);
    home()->finishTutorialMagic();
    EXPECT_NE(dynamic_cast<TutorialMenuHandlerForMagic*>(home()->getMenuHandler()), nullptr);
    auto* cancel = dynamic_cast<engine::MenuItem*>(setting->getMenu()->getChildByTag(KXSettingTile::kCancelTag));
    ASSERT_NE(cancel, nullptr);
    // The cancel button is still in the menu but disabled, so the player can place the laboratory
    // but not back out.
    EXPECT_FALSE(cancel->isEnabled());
    // The arrow is a child of the OK button here and no longer of home, so it is looked up there
    // and moves along with the button.
    EXPECT_NE(setting->getMenu()->getChildByTag(KXSettingTile::kOKTag)->getChildByTag(KXSettingTile::kTutorialArrowTag),
              nullptr)
        << "the arrow points at OK instead";
}

}  // namespace
