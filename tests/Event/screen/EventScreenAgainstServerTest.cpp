// The four-tab screen of a ranking event, opened from the home screen of a local game server whose user data
// announces the event: the front page's standing, the ranking tabs filled from the one current-event answer, the
// tabs refused to a player they make no sense for, the reward banner, and current-event answers gone wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Event/EventController.h"
#include "Event/EventFrontView.h"
#include "Event/EventInformation.h"
#include "Event/KXEventRankLayers.h"
#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "PlayerStore.h"
#include "UILayer/Guild/KXGuildBaseCell.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXLocalizedLabel.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTabView.h"

namespace {

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// Gives a missing label a text of its own, so a failed comparison names the cause instead of
// crashing on null.
std::string shown(const KXLocalizedLabel* label) {
    return label ? label->getString() : "(unbound)";
}

// Fixture for the ranking event. Cases choose the current-event answer before opening the screen,
// since that one answer fills the front page and the ranking tabs alike.
class EventScreenTest : public servertest::HomeServerFixture {
protected:
    EventScreenTest()
        : HomeServerFixture(0.05f, {std::string(EMBERFALL_GAMESERVER_SCENARIOS) + "/ranking-event.json"}) {}

    void SetUp() override {
        HomeServerFixture::SetUp();
        // The chain's end would start the in-game tutorials, which hold the home buttons these cases press.
        servertest::markInGameTutorialsSeen();
        // A cache directory, for the banners.
        fakejni::HeadlessHostOptions host;
        // The cache lies inside the test server's own directory, so m_game must exist and the base
        // set-up has to run first.
        host.cachePath = m_game->dir().file("cache");
        fakejni::installHeadlessHost(m_host.registry(), host);
        // Emptied before the home screen opens, so that what the event information holds later
        // comes from this test's server.
        Tovin::EventInformation::Instance()->reset();
        enterHome();
    }
    void TearDown() override {
        Tovin::EventInformation::Instance()->reset();
        HomeServerFixture::TearDown();
    }

    // The screen as the home menu's event button opens it, once its current-event answer has arrived.
    KXTabView* openEventScreen() {
        const int asked = requestsTo("/current_event");
        home()->sendPushMenu(KXMainGameLayer::kMenuGuildEvent);
        // This wait ends when the server has received the request, which is before the client has
        // handled the answer. The three frames after it give the answer time to reach the page.
        if (!stepUntil([&] { return requestsTo("/current_event") > asked; }, 400)) return nullptr;
        for (int frame = 0; frame < 3; ++frame) step();
        // The controller's tab view is returned, not one searched for in the scene, because later
        // cases check that the controller lets go of it.
        return home()->getEventController().getTabView();
    }
    static EventFrontView* front(KXTabView* tabs) { return dynamic_cast<EventFrontView*>(tabs->getTab(0)); }
    // A tap on a tab's button, dispatched by priority as the host's touches are.
    static void tapTab(KXTabView* tabs, int n) {
        // Tabs count from 1 for callers and from 0 for the rectangles, hence n - 1. The tap goes
        // to the middle of the button.
        const engine::Rect& rect = tabs->getTabRect(n - 1);
        const engine::Point at = tabs->convertToWorldSpace(engine::Point(rect.getMidX(), rect.getMidY()));
        const int id = 1;
        const float x = at.x;
        // Touches count y from the top and the scene from the bottom, so the value is flipped at a
        // height of 720: a point at 700 is sent as 20.
        const float y = 720.0f - at.y;
        engine::GLView* view = director()->getOpenGLView();
        // Begin and end use the same id and the same point, which makes the pair a tap and not a
        // drag.
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
        step();
    }
    int requestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : m_game->server().receivedRequests()) count += request.path == path;
        return count;
    }
    // The current-event answers of this test, in place of the fixture's.
    void answerCurrentEvent(int status, std::string body) {
        // Adds the route once and afterwards just changes the shared pair, so a loop over cases
        // can call this again and again.
        if (!m_currentEvent) {
            m_currentEvent = std::make_shared<std::pair<int, std::string>>();
            m_game->server().store().addRoute(
                "GET /current_event",
                [answer = m_currentEvent](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                    return gameserver::jsonAnswer(answer->second, answer->first);
                });
        }
        m_game->server().store().withPlayer("u1", [&](gameserver::PlayerState&) { *m_currentEvent = {status, body}; });
    }
    void closeScreen() {
        home()->getUIManager()->clearUI(false);
        step();
    }

    fakejni::FakeHost m_host;
    // Null until a case calls answerCurrentEvent; until then the scenario's own answer is in
    // force.
    std::shared_ptr<std::pair<int, std::string>> m_currentEvent;
};

TEST_F(EventScreenTest, TheHomeEventButtonOpensTheFourTabsFilledFromOneAnswer) {
    KXTabView* tabs = openEventScreen();
    ASSERT_NE(tabs, nullptr);
    EventFrontView* page = front(tabs);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(shown(page->getEventTitle()), "ギルド対抗戦");
    EXPECT_EQ(shown(page->getEventDesc()), "ギルドで力を合わせてポイントを集めよう");
    EXPECT_EQ(shown(page->getEventDate()), Tovin::EventInformation::Instance()->eventDateString());
    EXPECT_EQ(shown(page->getCurrentRank()), KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), 7));
    EXPECT_EQ(shown(page->getEventPoint()), "400 pt");
    EXPECT_EQ(shown(page->getCurrentTeamRank()),
              KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), 4));
    EXPECT_EQ(shown(page->getTeamEventPoint()), "1200 pt");
    EXPECT_EQ(Tovin::EventInformation::Instance()->getBeginTime(), 1767225600);

    // Row counts by tab, with tabs counted from 1: tab 2 has 7 rows, tab 3 has 9 and tab 4 has 3.
    const struct {
        int tab;
        unsigned int rows;
    } expected[] = {{2, 7}, {3, 9}, {4, 3}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.tab);
        tapTab(tabs, e.tab);
        ASSERT_EQ(tabs->getCurrentTab(), e.tab);
        auto* ranking = dynamic_cast<KXUIRankingLayer*>(tabs->getTab(e.tab - 1));
        ASSERT_NE(ranking, nullptr);
        // Read straight after the tap with no wait for a request, because the rows must already be
        // there from the current-event answer.
        EXPECT_EQ(ranking->getRowCount(), e.rows);
        auto* row = dynamic_cast<KXGuildBaseCell*>(ranking->getTable()->cellAtIndex(0));
        ASSERT_NE(row, nullptr) << "the rows show as the tab opens";
        EXPECT_EQ(row->getScoreType(), KXGuildBaseCell::kScoreGuildEventPoint);
    }
    auto* members = dynamic_cast<KXEventRankInGuild*>(tabs->getTab(3));
    // Row index 1 is the second member, which is why the rank label below reads 2.
    auto* mira = dynamic_cast<KXUserCell*>(members->getTable()->cellAtIndex(1));
    ASSERT_NE(mira, nullptr);
    EXPECT_EQ(mira->getNameLabel()->getString(), "Mira");
    EXPECT_EQ(mira->getSecondLineLabel()->getString(), KXApiGuild::getRoleText(1));
    EXPECT_EQ(mira->getRankLabel()->getString(), "2");
    // The touch handler is called directly, and the list itself must still be on top afterwards.
    members->tableCellTouched(members->getTable(), mira);
    EXPECT_EQ(top(), members) << "a row of the guild's own ranking opens nothing";
    // Neither count can be negative, so a sum of 0 means that neither ranking was requested.
    EXPECT_EQ(requestsTo("/ranking/user/global") + requestsTo("/ranking/guild/global"), 0)
        << "the event tabs ask for nothing of their own";
}

TEST_F(EventScreenTest, TabsThatMakeNoSenseForThePlayerAreRefusedWithTheirPopup) {
    // Both player lists are empty and the guild is removed from the status, so tab 3 and tab 4 are
    // refused for different reasons, each with its own title.
    answerCurrentEvent(200, R"({"id": "e", "userRanking": {"top": [], "close": []}})");
    status()->setGuildData(KXApiGuild::GuildData());
    KXTabView* tabs = openEventScreen();
    ASSERT_NE(tabs, nullptr);
    const struct {
        int tab;
        const char* title;
    } refusals[] = {{3, "UI_RANKING_EVENT_TITLE_NO_USER_RANKING"}, {4, "UI_RANKING_EVENT_TITLE_NOT_GUILD_MEMBER"}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.tab);
        tapTab(tabs, r.tab);
        // A refusal must leave the current tab alone and not switch first and return later.
        EXPECT_EQ(tabs->getCurrentTab(), 1) << "tab 1 stays";
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->getTitle()->getString(), text(r.title));
        // Closed before the next round, so that the popup found there belongs to the next tab.
        popup()->onOK(nullptr);
        step();
    }
    tapTab(tabs, 2);
    EXPECT_EQ(tabs->getCurrentTab(), 2) << "the guild ranking is anyone's";
}

TEST_F(EventScreenTest, TheFrontPageShowsOnlyWhatTheAnswerSaysAndADashForTheRest) {
    const std::string rank4 = KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), 4);
    // teamRank is a std::string because the expected text for rank 4 is built at run time; the
    // other columns are fixed texts. userTab tells whether the answer counts as having a player
    // ranking.
    const struct {
        const char* what;
        int status;
        const char* body;
        const char* rank;
        const char* point;
        std::string teamRank;
        const char* teamPoint;
        bool userTab;
    } cases[] = {
        {"the guild ranked, the player not", 200,
         R"({"title": "T", "guildRanking": {"top": [], "close": [{"guild": {"id": "guild-7"}, "rank": 4, "score": 1200}]},
             "userRanking": {"top": [{"user": {"id": "x"}, "rank": 1, "score": 9}], "close": []}})",
         "-", "-", rank4, "1200 pt", true},
        {"a body that does not parse", 200, "{\"title\": ", "-", "-", "-", "-", false},
        {"a refusal with a body", 500, R"({"status": "ServerError"})", "-", "-", "-", "-", false},
        {"a guild entry without an id", 200,
         R"({"guildRanking": {"top": [], "close": [{"guild": {"name": "Ember Watch"}, "rank": 2, "score": 5}]}})", "-",
         "-", "-", "-", false},
        {"no player ranking at all", 200, R"({"guildRanking": {"top": [], "close": []}})", "-", "-", "-", "-", false},
        {"ranks that are no numbers", 200,
         R"({"guildRanking": {"top": [], "close": [{"guild": {"id": "guild-7"}, "rank": "top", "score": "lots"}]}})",
         "-", "-", "-", "-", false},
    };
    // The first case has a player list without this player, so the rank is a dash while the tab
    // stays open. The guild is found by its id: an entry with id guild-7 gives rank 4, an entry
    // with a name alone gives a dash.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerCurrentEvent(c.status, c.body);
        KXTabView* tabs = openEventScreen();
        ASSERT_NE(tabs, nullptr);
        EventFrontView* page = front(tabs);
        EXPECT_EQ(shown(page->getCurrentRank()), c.rank);
        EXPECT_EQ(shown(page->getEventPoint()), c.point);
        EXPECT_EQ(shown(page->getCurrentTeamRank()), c.teamRank);
        EXPECT_EQ(shown(page->getTeamEventPoint()), c.teamPoint);
        EXPECT_EQ(home()->getEventController().getEventData().hasUserRanking, c.userTab);
        // Each round needs a fresh screen, as the answer is asked for when the screen opens.
        closeScreen();
        EXPECT_EQ(home()->getEventController().getTabView(), nullptr) << "the controller forgets a screen that left";
    }
}

TEST_F(EventScreenTest, TheRewardBannerItemComesWithAReloadAfterTheBannerIsStored) {
    KXTabView* tabs = openEventScreen();
    ASSERT_NE(tabs, nullptr);
    EventFrontView* page = front(tabs);
    EXPECT_EQ(page->getRewardBannerItem(), nullptr) << "the banner is asked for after the page reloaded";
    // The banner name is empty until the banner has been stored, so it serves as the signal to
    // wait for; the step after it lets the page react.
    const bool stored =
        stepUntil([] { return !Tovin::EventInformation::Instance()->getEventBannerName().empty(); }, 400);
    ASSERT_TRUE(stored);
    step();
    ASSERT_NE(page->getRewardBannerItem(), nullptr) << "the stored banner's notice reloads the page on top";
    engine::MenuItem* item = page->getRewardBannerItem();
    // A second reload must keep the same item, so the pointer is compared with the one taken
    // before it.
    page->reloadView();
    EXPECT_EQ(page->getRewardBannerItem(), item) << "made once per page";
    ASSERT_NE(page->getRewardMenu(), nullptr) << "the layout's button is bound";
    // The reward button's priority must stay one below that of the page's default menu, so a
    // change to one has to be matched in the other.
    EXPECT_EQ(page->getRewardMenu()->getTouchPriority(), page->getDefaultMenu()->getMenuPriority() - 1);
}

TEST_F(EventScreenTest, AnAnswerAfterTheScreenLeftOnlyUpdatesTheEventData) {
    answerCurrentEvent(200, R"({"title": "Late", "beginTime": 1767000000, "endTime": 1767900000})");
    // No step is made between the button and the close, so the screen is gone before its answer is
    // handled.
    home()->sendPushMenu(KXMainGameLayer::kMenuGuildEvent);
    closeScreen();
    // This wait again ends at the server, so five more frames follow to let the client take in the
    // answer.
    ASSERT_TRUE(stepUntil([&] { return requestsTo("/current_event") == 1; }, 400));
    for (int frame = 0; frame < 5; ++frame) step();
    EXPECT_EQ(home()->getEventController().getTabView(), nullptr);
    // The late answer must still reach both the controller's event data and the shared event
    // information, although there is no tab view to fill.
    EXPECT_EQ(home()->getEventController().getEventData().title, "Late");
    EXPECT_EQ(Tovin::EventInformation::Instance()->getEndTime(), 1767900000);
}

}  // namespace
