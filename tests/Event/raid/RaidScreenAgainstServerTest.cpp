// The raid screen opened from the home screen of a local game server whose user data announces a raid event: the
// front page's boss, countdown and reward, the help call and its refusals, the battle starts, the three raid
// rankings, and raid-info answers gone wrong.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Battle/Screens/KXBattleMenuLayer.h"
#include "Battle/Screens/KXBattleTransitionLayer.h"
#include "Battle/Sim/KXBattleState.h"
#include "Event/EventInformation.h"
#include "Event/KXUIRaidBossRankLayers.h"
#include "Event/RaidEventFrontView.h"
#include "HomeServerFixture.h"
#include "PlayerStore.h"
#include "UILayer/Guild/KXGuildBaseCell.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetworkCache.h"
#include "core/KXSaveData.h"
#include "core/KXTimeStamp.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "fakejni/FakeHost.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXTabView.h"

namespace {

std::string scenario(const char* name) {
    return std::string(EMBERFALL_GAMESERVER_SCENARIOS) + "/" + name;
}

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// A raid-info answer around one boss; the pieces a case changes are its arguments.
std::string raidInfo(const std::string& boss, const char* extra = "") {
    // The boss argument is raw JSON set in unquoted, so a case can pass a broken value:
    // raidInfo("[1, 2]") yields "eventBoss": [1, 2]. An empty string leaves the key out
    // altogether. The extra text lands just before the closing brace and must bring its own
    // leading comma.
    return std::string(R"({"eventData": {"startTime": 1767225600, "endTime": 2000000000, "names": {"ja": "Raid"},
                           "descs": {"ja": "Desc"}, "bossTypeId": 3000},
                           "reward": {"itemType": 2, "amount": 500}, "rank": 5, "guildRank": 2, "score": 10,
                           "guildScore": 20, "canCallForHelp": true)") +
           (boss.empty() ? "" : ", \"eventBoss\": " + boss) + extra + "}";
}

// Fixture for the raid screen cases. A case first changes the player or the server's answers, then
// calls openRaidScreen, since the page is filled from the raid-info answer that arrives while it
// opens. The frame time of 0.05 given to the base is what makes 20 steps one second in the
// countdown case.
class RaidScreenTest : public servertest::HomeServerFixture {
protected:
    // The scenario file is a parameter so that a derived fixture can start from other user data
    // with the same helpers.
    explicit RaidScreenTest(const char* answers = "raid-event.json") : HomeServerFixture(0.05f, {scenario(answers)}) {}

    // The base set-up runs first because the cache path is taken from m_game. The event
    // information is a process-wide instance, so it is emptied before enterHome lets this test's
    // user data fill it.
    void SetUp() override {
        HomeServerFixture::SetUp();
        fakejni::HeadlessHostOptions host;
        host.cachePath = m_game->dir().file("cache");
        fakejni::installHeadlessHost(m_host.registry(), host);
        Tovin::EventInformation::Instance()->reset();
        // A device that played the hero tutorial: the camp's hero shop would start it, and it holds the home
        // buttons.
        KXSaveData::sharedData()->setOnGameTutorial(4);
        enterHome();
    }
    // The event information outlives the test, so it is emptied here too, or the raid announced by
    // this server would still be known to the next test in the process.
    void TearDown() override {
        Tovin::EventInformation::Instance()->reset();
        HomeServerFixture::TearDown();
    }

    // Counts over the whole life of the test server and compares the path alone, so a GET and a
    // POST to one path add up. Callers that visit a screen twice must therefore compare with an
    // earlier count.
    int requestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : m_game->server().receivedRequests()) count += request.path == path;
        return count;
    }
    // The answers of this test for one request, in place of the server's own.
    void answer(const std::string& key, int status, std::string body) {
        // The route is added on the first call for a key and reads its answer through the shared
        // slot. Later calls change what is in the slot, so a loop over cases can swap answers
        // without adding the route again.
        auto& slot = m_chosen[key];
        if (!slot) {
            slot = std::make_shared<std::pair<int, std::string>>();
            m_game->server().store().addRoute(key, [slot](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                // The slot holds the status first and the body second, while jsonAnswer takes the
                // body first.
                return gameserver::jsonAnswer(slot->second, slot->first);
            });
        }
        // The new answer is written inside withPlayer, so the change goes through the same store
        // that runs the route; the player state itself is left alone.
        m_game->server().store().withPlayer("u1", [&](gameserver::PlayerState&) { *slot = {status, body}; });
    }

    // The raid screen as the home screen's raid button opens it, once its raid-info answer has arrived.
    KXTabView* openRaidScreen() {
        // Taken before the button is pressed, because requests of earlier visits stay in the list.
        // After one visit with one request, asked is 1 and the wait below needs a count of 2.
        const int asked = requestsTo("/raidboss/info");
        home()->sendPushMenu(KXMainGameLayer::kMenuRaidEvent);
        KXTabView* tabs = home()->getCurrentTabView();
        // Two conditions are needed: the server has the request before the client has its answer,
        // so the count alone would let a case read a page that is not filled yet. A null return
        // means no tab view or a wait that ran out, which is why callers assert on it.
        if (!tabs ||
            !stepUntil([&] { return requestsTo("/raidboss/info") > asked && !front(tabs)->isRequestPending(); }))
            return nullptr;
        step();
        return tabs;
    }
    // getTab counts from 0 while changeTab counts from 1, so the front page is index 0 here and
    // tab 1 in the cases that switch tabs.
    static RaidEventFrontView* front(KXTabView* tabs) { return dynamic_cast<RaidEventFrontView*>(tabs->getTab(0)); }
    // The marker text keeps a label that is missing from the layout apart from one that is bound
    // but empty, which the no-boss layout expects for its reward.
    static std::string label(RaidEventFrontView* page, const char* name) {
        engine::LabelTTF* shown = page->getLabel(name);
        return shown ? shown->getString() : "(unbound)";
    }
    // Visible with every ancestor up to the page.
    static bool shown(RaidEventFrontView* page, const char* name) {
        // Climbs from the member to the page and gives up at the first hidden node. A null member,
        // or one that does not hang below the page, ends the loop with null and counts as not
        // shown. The page's own visibility is not looked at.
        engine::Node* node = page->getMember(name);
        for (; node && node != page; node = node->getParent()) {
            if (!node->isVisible()) return false;
        }
        return node == page;
    }
    // The step after clearing lets a frame pass without the screen before a case opens the next
    // one.
    void closeScreen() {
        home()->getUIManager()->clearUI(false);
        step();
    }
    // Joins the texts of all labels under the toast, parents before their children and with no
    // separator between them. Without a toast the result is empty, so comparing it with an
    // expected text also proves that a toast is there.
    static std::string toastText() {
        engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag);
        if (!toast) return std::string();
        std::string texts;
        // Held in a std::function because the lambda calls itself, which it could not do through
        // an auto variable.
        std::function<void(const engine::Node*)> walk = [&](const engine::Node* node) {
            if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) texts += label->getString();
            for (const engine::Node* child : node->getChildren()) walk(child);
        };
        walk(toast);
        return texts;
    }
    // Needed between cases: a toast left from the case before could otherwise be read as the
    // result of the next tap.
    static void clearToast() {
        if (engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag)) toast->removeFromParent();
    }
    // Waits for the page's pending flag to drop rather than for a request on the server, so a tap
    // that the page answers without asking the server passes as well.
    bool helpAnswered(RaidEventFrontView* page) {
        return stepUntil([page] { return !page->isRequestPending(); }, 400);
    }

    fakejni::FakeHost m_host;
    // Answers chosen by answer(), as status and body under a "METHOD /path" key. The route's
    // lambda shares ownership of the pair, so it stays valid for whichever of the two lives
    // longer.
    std::map<std::string, std::shared_ptr<std::pair<int, std::string>>> m_chosen;
};

// The numbers come from the default scenario of the fixture. The bar must agree with the hit point
// label: 25000 of 40000 is 62.5 percent.
TEST_F(RaidScreenTest, TheFrontPageShowsTheServersBossAndTheRewardOfLotteryPoints) {
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getTabCount(), 4) << "the player is in a guild";
    RaidEventFrontView* page = front(tabs);
    ASSERT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isEventOpen());
    EXPECT_EQ(label(page, "eventTitle"), "ドラゴン襲来");
    EXPECT_EQ(label(page, "bossLv"), "(Lv.2/3)");
    EXPECT_EQ(label(page, "bossHpLabel"), "25000/40000");
    EXPECT_FLOAT_EQ(page->getHpBar()->getPercentage(), 62.5f);
    EXPECT_EQ(label(page, "bossDefeatRatio"),
              KXLocalizedString::replaceWithNumber(text("UI_RAID_LABEL_DESTROYED"), 37));
    EXPECT_EQ(label(page, "currentRank"), KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), 12));
    EXPECT_EQ(label(page, "currentTeamRank"), KXLocalizedString::replaceWithNumber(text("UI_EVENT_CURRENT_RANK"), 3));
    // The expected text is built from the page's own reward data, so this proves the format; the
    // next check, for "300pt", proves that the amount itself is right.
    EXPECT_EQ(label(page, "stageRewardLabel"),
              page->getRaidData().reward.formatGiftMessage("UI_RAID_REWARD_LABEL_WITH_PT"));
    EXPECT_NE(label(page, "stageRewardLabel").find("300pt"), std::string::npos);
    EXPECT_TRUE(shown(page, "infoNode"));
    EXPECT_FALSE(shown(page, "suspendedNode"));
    EXPECT_TRUE(shown(page, "helpMenu"));
    EXPECT_EQ(label(page, "helpLabel"), text("UI_RAID_TOP_LABEL_SEND_HELP"));
}

TEST_F(RaidScreenTest, TheCountdownRunsOnTheClockAndAtZeroTheNoBossLayoutShowsAndTheTimerStops) {
    answer("GET /raidboss/info", 200,
           raidInfo(R"({"bossId": "rb-5", "bossTypeId": 3000, "bossHp": 100, "bossLevel": 1, "remainTime": 30})"));
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    RaidEventFrontView* page = front(tabs);
    // The formatter takes milliseconds, hence the factor: 30 seconds go in as 30000.
    const auto timeLimit = [&](int seconds) {
        return KXLocalizedString::replaceWithName(text("UI_RAID_TOP_RUNAWAY"),
                                                  KXTimeStamp::formatTimeWithAbsoluteTime(seconds * 1000LL, 3));
    };
    EXPECT_EQ(label(page, "timeLimit"), timeLimit(30));
    for (int second = 29; second >= 1; --second) {
        // Twenty frames of 0.05 make one second, so each round must lower the label by exactly
        // one, from 29 down to 1.
        for (int frame = 0; frame < 20; ++frame) step();
        ASSERT_EQ(label(page, "timeLimit"), timeLimit(second)) << second;
        ASSERT_TRUE(page->isUpdating());
    }
    // The last second takes the count from 1 to 0. The chosen answer still offers the boss with 30
    // seconds left, so the boss disappearing below is the work of the page's countdown and not of
    // a new answer.
    for (int frame = 0; frame < 20; ++frame) step();
    EXPECT_FALSE(page->getRaidData().hasBoss);
    EXPECT_FALSE(shown(page, "infoNode"));
    EXPECT_TRUE(shown(page, "suspendedNode"));
    EXPECT_FALSE(shown(page, "helpMenu"));
    EXPECT_EQ(label(page, "stageRewardLabel"), "") << "no reward text without a boss";
    // With no boss there is nothing to count, so the page must stop asking for updates.
    EXPECT_FALSE(page->isUpdating());
}

TEST_F(RaidScreenTest, RaidInfoAnswersGoneWrongShowTheNoBossLayout) {
    // eventKnown is true unless a row says otherwise. Just the first row sets it to false, since
    // its body breaks off before any event data; the other rows use raidInfo and so carry a full
    // event.
    const struct {
        const char* what;
        std::string body;
        bool hasBoss;
        bool eventKnown = true;
    } cases[] = {
        {"a body that does not parse", "{\"eventData\": ", false, false},
        {"a boss of the wrong kind", raidInfo("[1, 2]"), false},
        {"a boss type the master data lacks", raidInfo(R"({"bossId": "x", "bossTypeId": 999, "bossLevel": 1,
                                                           "remainTime": 60})"),
         false},
        {"a level the master data lacks", raidInfo(R"({"bossId": "x", "bossTypeId": 3000, "bossLevel": 9,
                                                      "remainTime": 60})"),
         false},
        {"a time that is no number", raidInfo(R"({"bossId": "x", "bossTypeId": 3000, "bossLevel": 1,
                                                 "remainTime": "soon"})"),
         false},
        {"a time already gone", raidInfo(R"({"bossId": "x", "bossTypeId": 3000, "bossLevel": 1,
                                            "remainTime": -40})"),
         false},
        {"hit points that are no number", raidInfo(R"({"bossId": "x", "bossTypeId": 3000, "bossLevel": 1,
                                                      "remainTime": 60, "bossHp": "lots"})"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer("GET /raidboss/info", 200, c.body);
        KXTabView* tabs = openRaidScreen();
        ASSERT_NE(tabs, nullptr);
        RaidEventFrontView* page = front(tabs);
        EXPECT_EQ(page->getRaidData().hasBoss, c.hasBoss);
        // The two layouts exclude each other: infoNode follows hasBoss and suspendedNode is its
        // opposite as long as the event is known.
        EXPECT_EQ(shown(page, "infoNode"), c.hasBoss);
        // An answer that gives no event dates shows that no event is known rather than a boss search.
        if (c.eventKnown) {
            EXPECT_EQ(shown(page, "suspendedNode"), !c.hasBoss);
        } else {
            EXPECT_EQ(label(page, "eventTitle"), text("UI_RAID_NO_EVENT"));
        }
        // Unreadable hit points do not cost the boss its place: "lots" counts as 0, and the 20000
        // must come from the master data for level 1, because the answer names no maximum.
        if (c.hasBoss) {
            EXPECT_EQ(label(page, "bossHpLabel"), "0/20000");
        }
        // Closing makes the next round open a new screen with its own raid-info request, which
        // then gets that round's answer.
        closeScreen();
    }
}

TEST_F(RaidScreenTest, ABossWithoutHitPointsInTheMasterDataShowsAnEmptyBar) {
    // No boss of the shipped master data lacks hit points; this one is made so for the test.
    auto* boss =
        const_cast<KXGameParameter::BuildingData*>(KXGameParameter::sharedParameter()->getBuildingData(3000, 2));
    ASSERT_NE(boss, nullptr);
    const int32_t hp = boss->Hp;
    boss->Hp = 0;
    KXTabView* tabs = openRaidScreen();
    // Put back before the first assertion on the screen, because a failed ASSERT leaves the test
    // at once and would keep the shared master data changed for later tests. The bar keeps the
    // percentage it got while the value was 0.
    boss->Hp = hp;
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(front(tabs)->getRaidData().hasBoss);
    EXPECT_FLOAT_EQ(front(tabs)->getHpBar()->getPercentage(), 0.0f);
}

TEST_F(RaidScreenTest, APlayerInNoGuildGetsThreeTabsAndNoHelpButton) {
    // An empty guild record stands for no membership and must be set before the screen opens, as
    // the number of tabs is checked on the fresh screen. The boss is still there, so the missing
    // help button is due to the guild alone.
    status()->setGuildData(KXApiGuild::GuildData());
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getTabCount(), 3);
    RaidEventFrontView* page = front(tabs);
    EXPECT_TRUE(page->getRaidData().hasBoss);
    EXPECT_FALSE(shown(page, "helpMenu"));
    EXPECT_FALSE(shown(page, "helpInMenuNode"));
}

TEST_F(RaidScreenTest, HelpIsCalledOnceAndTheServerRemembersItForTheNextVisit) {
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    RaidEventFrontView* page = front(tabs);
    // Calls the button's handler directly. Success must change three things: the toast, the hidden
    // help menu and the label that says help was sent.
    page->tapHelpToFriend(nullptr);
    ASSERT_TRUE(helpAnswered(page));
    EXPECT_TRUE(served("POST /raidboss/call_for_help 200"));
    EXPECT_EQ(toastText(), text("UI_RAID_SEND_HELP_CONTENT_SUCCESS"));
    EXPECT_FALSE(shown(page, "helpMenu"));
    EXPECT_EQ(label(page, "helpLabel"), text("UI_RAID_TOP_LABEL_ALREADY_SEND_HELP"));

    closeScreen();
    // Without this the success toast of the first call could still be on the scene when the second
    // tap is judged.
    clearToast();
    tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    page = front(tabs);
    // Kept as the raid screen always had it: the server's "canCallForHelp" false shows the sent label on a new visit.
    EXPECT_FALSE(shown(page, "helpMenu"));
    EXPECT_EQ(label(page, "helpLabel"), text("UI_RAID_TOP_LABEL_ALREADY_SEND_HELP"));
    // The menu is hidden now, so the handler is called directly to show that a second call is
    // turned down even when it gets through.
    page->tapHelpToFriend(nullptr);
    ASSERT_TRUE(helpAnswered(page));
    EXPECT_EQ(toastText(), text("UI_RAID_SEND_HELP_ALERT_ALREADY_CALLED"));

    // The call joins the guild's open calls the raid log reports.
    KXApiRaidBoss::getRaidBossLog(m_answers, api_response_selector(servertest::StatusRecorder::onAnswer));
    // The recorder is shared with the fixture, so the wait is for a fourth recorded body, and
    // back() then reads the latest one. The search text has no spaces and starts the support list,
    // so rb-1 must be its first entry.
    ASSERT_TRUE(stepUntil([&] { return m_answers->bodies.size() > 3; }));
    EXPECT_NE(m_answers->bodies.back().find(R"("support":[{"bossId":"rb-1","bossTypeId":3000)"), std::string::npos)
        << m_answers->bodies.back();
}

TEST_F(RaidScreenTest, EachRefusalOfTheHelpCallGetsItsRedToastAndAnyOtherTheSupportCode) {
    // The toast value "oneliner" is a marker and no text that is shown; it sends the case to the
    // looser check on the general error line.
    const struct {
        int status;
        const char* word;
        std::string toast;
    } cases[] = {
        {403, "GuildNotFound", text("UI_RAID_SEND_HELP_ALERT_NOT_JOINED")},
        {403, "RaidbossNotFound", text("UI_RAID_SEND_HELP_ALERT_INVALID_BOSS")},
        {403, "AleadyCalled", text("UI_RAID_SEND_HELP_ALERT_ALREADY_CALLED")},
        {403, "SomethingNew", "oneliner"},
        {500, "ServerError", "oneliner"},
    };
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    RaidEventFrontView* page = front(tabs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        answer("POST /raidboss/call_for_help", c.status, std::string(R"({"status": ")") + c.word + "\"}");
        clearToast();
        // The same page is tapped in every round, so a refusal must leave it able to call again:
        // the round after "AleadyCalled" still has to reach the server to get its one-liner.
        page->tapHelpToFriend(nullptr);
        ASSERT_TRUE(helpAnswered(page));
        const std::string shownToast = toastText();
        if (c.toast == "oneliner") {
            const std::string head = text("UI_NET_ERROR_CONTENT_ONELINER");
            // What replaces the <name> placeholder is not known beforehand, so only the text in
            // front of it is compared. The length check then proves that something follows that
            // text.
            EXPECT_EQ(shownToast.substr(0, head.find("<name>")), head.substr(0, head.find("<name>")));
            EXPECT_GT(shownToast.size(), head.find("<name>")) << "the support code is shown";
        } else {
            EXPECT_EQ(shownToast, c.toast);
        }
    }
}

TEST_F(RaidScreenTest, DefeatingTheBossOpensTheRaidTransitionForThatBossWithThePlayerAsOwner) {
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    RaidEventFrontView* page = front(tabs);
    page->tapDefeatBoss(nullptr);
    // Checked before any step, so the countdown must stop within the tap itself and not when the
    // transition appears.
    EXPECT_FALSE(page->isUpdating()) << "the battle start stops the countdown";
    KXBattleTransitionLayer* transition = nullptr;
    // The lambda stores the layer it finds, so the wait also fills the pointer used below.
    ASSERT_TRUE(stepUntil([&] { return (transition = childOf<KXBattleTransitionLayer>(scene())) != nullptr; }));
    // The player's own boss goes through the help mode as well; isRaidBossOwner is what marks the
    // battle as the player's own.
    EXPECT_EQ(transition->getMode(), KXBattleTransitionLayer::kModeRaidHelp);
    EXPECT_EQ(transition->getId(), "rb-1");
    ASSERT_NE(transition->getBattleState(), nullptr);
    EXPECT_TRUE(transition->getBattleState()->isRaidBossOwner());
    EXPECT_TRUE(stepUntil([&] { return requestsTo("/raidboss/help") > 0; }));
}

// Same helpers with a scenario that has an event but no boss, where the defeat button leads to a
// matched battle.
class RaidScreenWithoutBossTest : public RaidScreenTest {
protected:
    RaidScreenWithoutBossTest() : RaidScreenTest("raid-event-without-boss.json") {}
};

TEST_F(RaidScreenWithoutBossTest, WithAShieldTheMatchedBattleAsksFirstAndKeepsTheTimerWhileItAsks) {
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    RaidEventFrontView* page = front(tabs);
    EXPECT_FALSE(page->getRaidData().hasBoss);
    EXPECT_TRUE(shown(page, "suspendedNode"));
    EXPECT_EQ(label(page, "battleCostLabel"), std::to_string(KXGameParameter::sharedParameter()->getMatchCost()));
    status()->setShieldFinishTime(2100000000);
    ASSERT_TRUE(status()->isShieldActive());
    // The same handler as with a boss, but an active shield puts a question in between. Until that
    // is answered no battle has started, so the page must go on updating, unlike in the boss case.
    page->tapDefeatBoss(nullptr);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_ATTACK_TITLE_SHIELDDISABLE"));
    EXPECT_TRUE(page->isUpdating());
    popup()->onOK(nullptr);
    ASSERT_TRUE(stepUntil([] { return childOf<KXBattleMenuLayer>(scene()) != nullptr; }));
    // The home layer is gone once the battle menu is up, and the screen opened from it must not be
    // used from here on.
    EXPECT_EQ(KXMainGameLayer::sharedMainGameLayer(), nullptr);
}

// ---- Rankings --------------------------------------------------------------------------------------------------

TEST_F(RaidScreenTest, TheRankingTabsReadTheirOwnListsAndTheGuildTabItsOwnSpelling) {
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    // tab counts from 1 and changedRow from 0: {2, 5, 1, "-1"} means the second tab has five rows
    // and its second row shows a change of -1.
    const struct {
        int tab;
        unsigned int rows;
        unsigned int changedRow;
        const char* change;
    } expected[] = {{2, 5, 1, "-1"}, {3, 7, 1, "2"}, {4, 3, 0, "1"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.tab);
        tabs->changeTab(e.tab);
        auto* ranking = dynamic_cast<KXUIRankingLayer*>(tabs->getTab(e.tab - 1));
        ASSERT_NE(ranking, nullptr);
        ASSERT_TRUE(stepUntil([&] { return !ranking->isRequestPending(); }, 400));
        EXPECT_EQ(ranking->getRowCount(), e.rows);
        auto* row = dynamic_cast<KXGuildBaseCell*>(ranking->getTable()->cellAtIndex(e.changedRow));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getScoreType(), KXGuildBaseCell::kScoreEventPoint);
        EXPECT_EQ(row->getRankChangeLabel()->getString(), e.change);
    }
    auto* members = dynamic_cast<KXUIRaidBossRankInGuild*>(tabs->getTab(3));
    // Index 2 is the third row of the guild's own list, whose older rank of -1 means there is no
    // change to show.
    auto* newcomer = dynamic_cast<KXUserCell*>(members->getTable()->cellAtIndex(2));
    ASSERT_NE(newcomer, nullptr);
    EXPECT_FALSE(newcomer->getRankChangeIcon()->isVisible()) << "\"older_rank\" -1 is a new entry";
    EXPECT_EQ(members->getGlobalItemLabel(), text("UI_MYCLAN_TITLE_MYCLAN"));
    // The raid tabs must not touch the local lists at all, so the counts cover the whole test.
    for (const char* local : {"/ranking/raidboss/user/local", "/ranking/raidboss/guild/local"})
        EXPECT_EQ(requestsTo(local), 0) << local;
}

TEST_F(RaidScreenTest, ARankingTabThatLeavesWithItsRequestOutNeverReceivesTheAnswer) {
    KXTabView* tabs = openRaidScreen();
    ASSERT_NE(tabs, nullptr);
    tabs->changeTab(3);
    auto* players = dynamic_cast<KXUIRaidBossRankLayer*>(tabs->getTab(2));
    // Proves that the request is really out before the tab is left; otherwise the checks after it
    // would hold for a tab that never asked.
    ASSERT_TRUE(players->isRequestPending());
    tabs->changeTab(1);
    EXPECT_FALSE(players->isRequestPending());
    // Forty frames, two seconds of game time, give a late answer the chance to arrive, so zero
    // rows afterwards means it was dropped.
    for (int frame = 0; frame < 40; ++frame) step();
    EXPECT_EQ(players->getRowCount(), 0u);
}

// In the second case the number and the string are skipped and the one object stays, which gives
// one row; its score of -5 must appear as 0.
TEST_F(RaidScreenTest, RankingAnswersGoneWrongShowTheEmptyStateOrSkipTheRows) {
    const struct {
        const char* what;
        int status;
        const char* body;
        unsigned int rows;
    } cases[] = {
        {"an empty list", 200, R"({"top": []})", 0},
        {"rows of other kinds", 200, R"({"top": [1, "x", {"user": {"name": "A"}, "score": -5, "rank": 1}]})", 1},
        {"a body that does not parse", 200, "{\"top\": [", 0},
        {"a refusal", 500, R"({"status": "ServerError"})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer("GET /ranking/raidboss/user/global", c.status, c.body);
        clearToast();
        KXTabView* tabs = openRaidScreen();
        ASSERT_NE(tabs, nullptr);
        tabs->changeTab(3);
        auto* players = dynamic_cast<KXUIRaidBossRankLayer*>(tabs->getTab(2));
        ASSERT_TRUE(stepUntil([&] { return !players->isRequestPending(); }, 400));
        EXPECT_EQ(players->getRowCount(), c.rows);
        // The toast is required for the refusal alone; the broken body with status 200 is judged
        // by its empty list.
        if (c.status != 200) {
            EXPECT_FALSE(toastText().empty()) << "the one-liner";
        }
        if (c.rows == 1) {
            auto* row = dynamic_cast<KXGuildBaseCell*>(players->getTable()->cellAtIndex(0));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->getScoreNumber()->getString(), "0") << "a score below 0 shows as none";
        }
        closeScreen();
    }
}

}  // namespace
