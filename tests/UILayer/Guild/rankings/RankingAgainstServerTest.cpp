// The guild tab view's ranking tabs on the home screen of a local game server: the recommended guilds of a player in
// no guild, the guild and player rankings with their separator row, touches on the rows, a tab that leaves before
// its answer, and the answers a server should not give.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "PlayerStore.h"
#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "UILayer/Guild/KXUIGuildRankingLayer.h"
#include "UILayer/Guild/KXUIRecommendedGuildLayer.h"
#include "UILayer/Guild/KXUIUserRankingLayer.h"
#include "core/KXLocalizedString.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXTabView.h"

namespace {

// Compares the whole path and adds the result as 0 or 1, so "/ranking/user/local" does not count
// towards "/ranking/user/global". The count runs over all requests the server has recorded so far,
// not those since the last call.
int requestsTo(servertest::ServerGame& game, const std::string& path) {
    int count = 0;
    for (const auto& request : game.server().receivedRequests()) count += request.path == path;
    return count;
}

class RankingTest : public servertest::HomeServerFixture {
protected:
    RankingTest() : HomeServerFixture(0.05f) {}

    // The order matters: the base sets up the game first, and the tutorials must be marked before
    // enterHome runs the chain that would start them.
    void SetUp() override {
        HomeServerFixture::SetUp();
        // The chain's end would start the in-game tutorials, which hold the home buttons these cases press.
        servertest::markInGameTutorialsSeen();
        enterHome();
    }

    // A tap on the window, in the game's coordinates (origin bottom left), dispatched by priority.
    static void tap(float x, float y) {
        // Begin and end carry the same touch id, so the view sees one finger that goes down and up
        // at one place. The step afterwards gives the game a frame to react before the caller
        // checks anything.
        const int id = 1;
        const float vx = x;
        // The view counts y from the top of a window 720 high, so it is flipped here: a tap at y
        // 680 reaches the view as 40.
        const float vy = 720.0f - y;
        engine::GLView* view = director()->getOpenGLView();
        view->handleTouchesBegin(1, &id, &vx, &vy);
        view->handleTouchesEnd(1, &id, &vx, &vy);
        step();
    }
    // The centre of a visible row on the screen.
    static engine::Point rowCentre(KXUIRankingLayer* tab, unsigned int row) {
        // A row that is not on screen has no cell. It gives a point outside the window instead of
        // a null access.
        engine::TableViewCell* cell = tab->getTable()->cellAtIndex(row);
        if (!cell) return engine::Point(-1.0f, -1.0f);
        // The point is in the cell's own coordinates. Converting it to world space takes in the
        // table's place and its current scroll offset, so it must be computed after any scrolling.
        return cell->convertToWorldSpace(engine::Point(520.0f, 55.0f));
    }
    // The cast also fails for a row of another kind. The "(no row)" text then shows up in the
    // failed comparison instead of a crash.
    static std::string scoreOf(KXUIRankingLayer* tab, unsigned int row) {
        auto* cell = dynamic_cast<KXGuildBaseCell*>(tab->getTable()->cellAtIndex(row));
        return cell && cell->getScoreNumber() ? cell->getScoreNumber()->getString() : "(no row)";
    }
    // Both conditions are needed: a tab that has not entered the scene yet has no request pending
    // either, and would count as loaded too early. A refused request also ends the wait, so true
    // means answered, not filled. After 400 steps it gives up.
    bool loaded(KXUIRankingLayer* tab) {
        return stepUntil([tab] { return !tab->isRequestPending() && tab->isRunning(); }, 400);
    }

    // Joins the text of every label under the toast, parents before children, without separators.
    // No toast gives an empty string.
    static std::string toastText() {
        engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag);
        if (!toast) return std::string();
        std::string texts;
        // A named std::function, because the lambda has to call itself; it captures itself by
        // reference and so must not outlive this call.
        std::function<void(const engine::Node*)> walk = [&](const engine::Node* node) {
            if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) texts += label->getString();
            for (const engine::Node* child : node->getChildren()) walk(child);
        };
        walk(toast);
        return texts;
    }

    fakejni::FakeHost m_host;
};

TEST_F(RankingTest, APlayerInNoGuildSeesTheRecommendedGuildsThenTheGuildAndPlayerRankings) {
    // Default guild data puts the player in no guild. It has to be set before the menu is pressed,
    // so that the first tab is the recommended guilds.
    status()->setGuildData(KXApiGuild::GuildData());
    home()->sendPushMenu(KXMainGameLayer::kMenuClan);
    auto* tabs = dynamic_cast<KXTabView*>(home()->getCurrentTabView());
    ASSERT_NE(tabs, nullptr);
    auto* recommended = dynamic_cast<KXUIRecommendedGuildLayer*>(tabs->getTab(0));
    ASSERT_NE(recommended, nullptr);
    ASSERT_TRUE(loaded(recommended));
    EXPECT_EQ(recommended->getRowCount(), 8u);
    EXPECT_EQ(scoreOf(recommended, 0), "5600") << "8 members x 700 trophies on average";
    auto* guildRow = dynamic_cast<KXGuildCell*>(recommended->getTable()->cellAtIndex(1));
    ASSERT_NE(guildRow, nullptr);
    EXPECT_EQ(guildRow->getNameLabel()->getString(), "Iron Vale");
    // The limit is read from the game parameters, so only the 9 members depend on the server's
    // data.
    EXPECT_EQ(guildRow->getMemberCountLabel()->getString(),
              "9/" + std::to_string(KXGameParameter::sharedParameter()->getMaxGuildMember()));

    // changeTab counts from one and getTab from zero: tab 3 here is getTab(2) below, and tab 4 is
    // getTab(3).
    tabs->changeTab(3);
    auto* guilds = dynamic_cast<KXUIGuildRankingLayer*>(tabs->getTab(2));
    ASSERT_NE(guilds, nullptr);
    ASSERT_TRUE(loaded(guilds));
    // The same layout holds for the players: rows 0 to 9 are the top, row 10 is the separator and
    // rows 11 to 13 are those near the player.
    EXPECT_EQ(guilds->getRowCount(), 14u) << "ten at the top, the separator, three around the player";
    EXPECT_FALSE(guilds->getTable()->cellAtIndex(0) == nullptr);
    EXPECT_EQ(scoreOf(guilds, 0), "52000");

    tabs->changeTab(4);
    auto* players = dynamic_cast<KXUIUserRankingLayer*>(tabs->getTab(3));
    ASSERT_NE(players, nullptr);
    ASSERT_TRUE(loaded(players));
    EXPECT_EQ(players->getRowCount(), 14u);
    auto* first = dynamic_cast<KXUserCell*>(players->getTable()->cellAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->getRankChangeIcon()->isVisible()) << "no previous rank: no change shown";
    auto* second = dynamic_cast<KXUserCell*>(players->getTable()->cellAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getRankChangeLabel()->getString(), "2") << "from rank 4 to rank 2";

    // Each tab shown so far has asked once, and for the global or active list; the local and fresh
    // lists belong to views that were not opened.
    EXPECT_EQ(requestsTo(*m_game, "/ranking/user/global"), 1);
    EXPECT_EQ(requestsTo(*m_game, "/ranking/guild/global"), 1);
    EXPECT_EQ(requestsTo(*m_game, "/guild/recommend/active"), 1);
    for (const char* local : {"/ranking/user/local", "/ranking/guild/local", "/guild/recommend/fresh"})
        EXPECT_EQ(requestsTo(*m_game, local), 0) << local;

    // Back on a tab: its list is kept, nothing is asked again.
    tabs->changeTab(3);
    step();
    EXPECT_EQ(requestsTo(*m_game, "/ranking/guild/global"), 1);
}

TEST_F(RankingTest, TouchesOnThePlayerRowsOfferAVisitOnlyForOthersAndAGuildRowOpensItsPage) {
    home()->sendPushMenu(KXMainGameLayer::kMenuClan);
    auto* tabs = dynamic_cast<KXTabView*>(home()->getCurrentTabView());
    ASSERT_NE(tabs, nullptr);
    tabs->changeTab(4);
    auto* players = dynamic_cast<KXUIUserRankingLayer*>(tabs->getTab(3));
    ASSERT_TRUE(players && loaded(players));
    // Row 2 is in view without scrolling, so a real touch can reach it. Its user id shows that the
    // popup took the touched row's player, not the first one.
    const engine::Point other = rowCentre(players, 2);
    tap(other.x, other.y);
    ASSERT_TRUE(players->getPopup()->isVisible()) << "another player's row offers the visit";
    EXPECT_EQ(players->getPopup()->getUserId(), "rival-2");
    tap(640.0f, 680.0f);
    EXPECT_FALSE(players->getPopup()->isVisible()) << "the user popup hides at the end of every touch";

    // The player's own row lies among the rows near the player, further down.
    players->getTable()->setContentOffset(engine::Point(0.0f, 0.0f));
    step();
    // Row 12 is the middle of the three rows near the player, after ten top rows and the
    // separator. Its cell exists only once the table has been scrolled to it.
    engine::TableViewCell* own = players->getTable()->cellAtIndex(12);
    ASSERT_NE(own, nullptr);
    // Calls the table's callback directly, which leaves touch dispatch out. The popup was hidden
    // before, so if it is visible now this call opened it.
    players->tableCellTouched(players->getTable(), own);
    EXPECT_FALSE(players->getPopup()->isVisible()) << "a tap on the player's own row opens nothing";
    players->tableCellTouched(players->getTable(), players->getTable()->cellAtIndex(10));
    EXPECT_FALSE(players->getPopup()->isVisible()) << "nor does the separator";

    tabs->changeTab(3);
    auto* guilds = dynamic_cast<KXUIGuildRankingLayer*>(tabs->getTab(2));
    ASSERT_TRUE(guilds && loaded(guilds));
    const engine::Point row = rowCentre(guilds, 0);
    // This one goes through the window on purpose: the row must win the touch by priority, which a
    // direct callback would not show.
    tap(row.x, row.y);
    auto* detail = dynamic_cast<KXUIGuildDetailLayer*>(top());
    ASSERT_NE(detail, nullptr) << "a real tap on a guild row opens its page";
    EXPECT_EQ(detail->getGuildId(), "guild-r0");
}

TEST_F(RankingTest, ATabThatLeavesWithItsRequestOutNeverHearsTheAnswer) {
    KXUIUserRankingLayer* tab = KXUIUserRankingLayer::create();
    // clearUI below drops the manager's hold on the tab. This extra reference keeps it alive for
    // the checks after that, until the release at the end.
    tab->retain();
    home()->getUIManager()->pushUILayer(tab, false);
    // A frame with no time passing lets the tab enter and send its request; the next check needs
    // that request still unanswered.
    step(0.0f);
    ASSERT_TRUE(tab->isRequestPending());
    home()->getUIManager()->clearUI(false);
    EXPECT_FALSE(tab->isRequestPending());
    // The tab is already gone here. The wait lets the request reach the server, and the twenty
    // frames after it give the answer time to come back; checked sooner, an empty list would say
    // little.
    stepUntil([&] { return requestsTo(*m_game, "/ranking/user/global") == 1; }, 200);
    for (int frame = 0; frame < 20; ++frame) step();
    EXPECT_EQ(tab->getRowCount(), 0u) << "the discarded answer filled nothing";
    tab->release();
}

TEST_F(RankingTest, BadRankingAnswersLeaveTheTabEmptyOrSkipTheBrokenRows) {
    // Status and body of the answer now in force. The route handlers hold their own share of the
    // pointer, so they see each case's values and stay valid even if the server outlives this
    // function.
    auto current = std::make_shared<std::pair<int, std::string>>();
    gameserver::PlayerStore& store = m_game->server().store();
    for (const char* key : {"GET /ranking/user/global", "GET /guild/recommend/active"}) {
        store.addRoute(key, [current](gameserver::PlayerState&, const gameserver::RouteRequest&) {
            return gameserver::jsonAnswer(current->second, current->first);
        });
    }
    const std::string row = R"({"user": {"id": "a", "name": "A", "level": 3}, "score": 10, "rank": 1, "olderRank": 2})";
    const struct {
        const char* what;
        bool recommended;
        int status;
        std::string body;
        // Rows that should remain. A list of the wrong kind discards the whole answer: with a bad
        // "near", even the good row in "top" is lost, giving 0. Bad entries inside a proper list
        // are skipped one by one: 7 and "x" go, the valid row stays, giving 1.
        unsigned int rows;
        // Whether the failure label and toast are expected. They belong to a refused status; a 200
        // with an unusable body just leaves the tab empty.
        bool failed;
    } cases[] = {
        {"a body that does not parse", false, 200, "{\"top\": [", 0, false},
        {"top of another kind", false, 200, R"({"top": {"a": 1}})", 0, false},
        {"near of another kind", false, 200, "{\"top\": [" + row + R"(], "near": "x"})", 0, false},
        {"rows that are no objects", false, 200, "{\"top\": [7, \"x\", " + row + "]}", 1, false},
        {"a refusal", false, 500, R"({"status": "ServerError"})", 0, true},
        {"guilds of another kind", true, 200, R"({"guilds": 3})", 0, false},
        {"a refused recommendation", true, 503, "{}", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer has to be in place before the tab is pushed, because the pushed tab asks for
        // its list by itself.
        store.withPlayer("u1", [&](gameserver::PlayerState&) { *current = {c.status, c.body}; });
        // The two layers are different types, so both branches are cast to the common base for the
        // conditional to compile.
        KXUIRankingLayer* tab = c.recommended ? static_cast<KXUIRankingLayer*>(KXUIRecommendedGuildLayer::create())
                                              : static_cast<KXUIRankingLayer*>(KXUIUserRankingLayer::create());
        home()->getUIManager()->pushUILayer(tab, false);
        ASSERT_TRUE(loaded(tab));
        EXPECT_EQ(tab->getRowCount(), c.rows);
        EXPECT_EQ(tab->getChildByTag(KXUILayer::kFailedLabelTag) != nullptr, c.failed);
        if (c.failed) {
            // Looks for the first six bytes of the message only, so a toast that breaks the text
            // further on still matches.
            EXPECT_NE(toastText().find(KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER").substr(0, 6)),
                      std::string::npos);
        }
        home()->getUIManager()->clearUI(false);
        step();
    }
    // Ranks and points that are no numbers read 0.
    store.withPlayer("u1", [&](gameserver::PlayerState&) {
        *current = {200, R"({"top": [{"user": {"id": "a", "name": "A"}, "score": "many", "rank": "first"}]})"};
    });
    // The row also lacks a level and an older rank, and the answer has no "near" list; it is still
    // kept as one row.
    KXUIUserRankingLayer* tab = KXUIUserRankingLayer::create();
    home()->getUIManager()->pushUILayer(tab, false);
    ASSERT_TRUE(loaded(tab));
    ASSERT_EQ(tab->getRowCount(), 1u);
    EXPECT_EQ(scoreOf(tab, 0), "0");
}

}  // namespace
