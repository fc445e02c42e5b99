// The chat panel's guild board on the home screen of a local game server: its polling on the manual clock, posting,
// the rows and their buttons, the unread badges through the real filter, raid help battles, and every way the
// server may answer it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Battle/Screens/KXBattleTransitionLayer.h"
#include "Event/EventInformation.h"
#include "HomeServerFixture.h"
#include "PlayerStore.h"
#include "UILayer/Guild/KXGuildForumCell.h"
#include "UILayer/Guild/KXUIDonateLayer.h"
#include "UILayer/Guild/KXUIDonateSecondLayer.h"
#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXFortress.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetworkCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXChatView.h"
#include "shell/KXEditBox.h"
#include "shell/KXMenu.h"
#include "shell/KXUserPopup.h"

namespace {

// Plays the guild board inside a live home screen whose time the tests move by hand. Answers reach
// the board in two ways: from the local server, where a test steps frames until nothing is
// pending, or through answerBoard, which hands a body to the tab's receive method within the call.
// Tests then read the entries, the shown rows and their cells, or the requests the server
// recorded. SetUp waits for the board's first answer, so a test starts with the server's own rows
// and one board request already counted.
const std::string kBoardPath = "/guild/guild-7/bbs";

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// A raid help call of the author, the boss and the seconds left.
std::string raidCall(const char* userId, const char* bossId, int remain, int createdAt = 1767229300) {
    // The rate is sent as text and the seconds as a bare number. The callers leave createdAt at
    // its default, so calls made here tie on time and their order on the board must come from
    // something else.
    return std::string(R"({"guildId": "guild-7", "typeId": 2000, "userName": "Caller", "userId": ")") + userId +
           R"(", "createdAt": )" + std::to_string(createdAt) + R"(, "eventData": {"bossId": ")" + bossId +
           R"(", "bossTypeId": 3000, "bossLevel": 2, "remainTime": )" + std::to_string(remain) +
           R"(, "destroyRate": "40.5"}})";
}

class ForumTest : public servertest::HomeServerFixture {
protected:
    ForumTest() : HomeServerFixture(0.05f) {}

    void SetUp() override {
        HomeServerFixture::SetUp();
        enterHome();
        // A fatal failure in SetUp keeps the test body from running, so the helpers below can use
        // forum() without a null check of their own.
        ASSERT_NE(forum(), nullptr);
        ASSERT_TRUE(answered());
    }

    // Looked up afresh on each call and null once the chat panel is gone. Tests that kick the
    // player out therefore keep their own pointer to the tab.
    static KXUIGuildForumLayer* forum() {
        KXChatView* chat = home() ? home()->getChatView() : nullptr;
        return chat ? dynamic_cast<KXUIGuildForumLayer*>(chat->getTab(0)) : nullptr;
    }
    // True means only that no request is outstanding, not that one was sent; the tests that care
    // about sending compare request counts as well.
    static bool answered() {
        return stepUntil([] { return !forum()->isRequestPending(); }, 400);
    }
    int requestsTo(const std::string& path) const {
        int count = 0;
        // Posts go to the same path as board reads, so without the method check a posted line
        // would count as a poll.
        for (const auto& request : m_game->server().receivedRequests())
            count += request.method == "GET" && request.path == path;
        return count;
    }
    int boardRequests() const { return requestsTo(kBoardPath); }
    // Game time in one-second frames, each answer waited for.
    static void play(int seconds) {
        // Each frame adds exactly 1.0, so play(59) and play(61) fall a clear second to either side
        // of a one-minute poll.
        for (int i = 0; i < seconds; ++i) step(1.0f);
    }
    static void slideChat(bool open) {
        KXChatView* chat = home()->getChatView();
        chat->setPositionX(open ? KXChatView::getMoveMax() : KXChatView::getMoveMin());
        chat->finishMove();
    }
    // A board answer handed to the tab as the network would.
    static void answerBoard(const std::string& body, int status = 200) {
        // The tab handles the answer before this returns, so its rows can be read on the next line
        // without stepping a frame.
        KXApi::ResponseData response;
        response.type = KXApi::kGuildReadForum;
        response.status = status;
        response.body = body;
        forum()->receiveSResponseForReloadForum(nullptr, &response);
    }
    static KXGuildForumCell* row(unsigned int index) {
        return dynamic_cast<KXGuildForumCell*>(forum()->getTable()->cellAtIndex(index));
    }
    void answerBoardRequestsWith(const std::string& body, int status) {
        // The body and status are captured by value because the route runs on later requests,
        // after this method's arguments are gone.
        m_game->server().store().addRoute("GET " + kBoardPath,
                                          [body, status](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                                              return gameserver::jsonAnswer(body, status);
                                          });
    }
    // The result says that the connection ended, not that the line was accepted: a refused line
    // returns true too.
    bool post(const std::string& line) {
        forum()->getInputBox()->setText(line);
        forum()->postToForum();
        return stepUntil([] { return !home()->isConnecting(); }, 400);
    }
};

TEST_F(ForumTest, ThePanelShutPollsEveryMinuteOpenEveryFifteenSecondsAndNeverTwiceAtOnce) {
    EXPECT_EQ(boardRequests(), 1) << "one request on entering";
    EXPECT_EQ(forum()->getRowCount(), 2u);
    // Two minutes at one poll a minute add 2 to the request made on entering: 1 + 2 = 3.
    play(120);
    EXPECT_EQ(boardRequests(), 3);

    slideChat(true);
    EXPECT_TRUE(forum()->isRequestPending()) << "opening asks at once";
    // Called while the opening request is still out, so the count may rise only from 3 to 4.
    forum()->loadForum();
    ASSERT_TRUE(answered());
    EXPECT_EQ(boardRequests(), 4) << "a second request waits for the first";
    // The open panel polls at 15, 30, 45 and 60 seconds, which takes the count from 4 to 8.
    play(61);
    EXPECT_EQ(boardRequests(), 8);
    EXPECT_FLOAT_EQ(forum()->getPollInterval(), KXUIGuildForumLayer::kOpenInterval);

    slideChat(false);
    // Closing the panel sends nothing itself, and 59 seconds fall short of the shut panel's
    // minute; the two seconds after that pass it.
    play(59);
    EXPECT_EQ(boardRequests(), 8);
    play(2);
    EXPECT_EQ(boardRequests(), 9);

    // Another page of the panel shown and this one back: its polling comes back with it.
    home()->getChatView()->changeTab(2);
    home()->getChatView()->changeTab(1);
    ASSERT_TRUE(answered());
    // Read after the returning page's answer, so the check leaves open whether coming back sends a
    // request. The panel is shut, so 61 seconds bring one poll: lost polling would add 0, doubled
    // polling 2.
    const int back = boardRequests();
    play(61);
    EXPECT_EQ(boardRequests(), back + 1);
}

TEST_F(ForumTest, ThePostedLineComesFirstAndAForbiddenWordShowsTheAlertAndKeepsTheText) {
    slideChat(true);
    ASSERT_TRUE(answered());
    ASSERT_TRUE(post("hello %s guild"));
    // The two rows from SetUp plus the new line. The %s in it must come through unchanged, which
    // it would not if the line were used as a format string.
    ASSERT_EQ(forum()->getEntries().size(), 3u);
    EXPECT_EQ(forum()->getEntries().front().text, "hello %s guild");
    EXPECT_EQ(forum()->getInputBox()->getText(), "");
    KXGuildForumCell* first = row(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getAuthorLabel()->getString(), text("UI_STREAM_CONTENT_YOU"));
    EXPECT_FALSE(first->getBubble()->isVisible());
    EXPECT_EQ(m_game->server().receivedBodies("POST", kBoardPath).size(), 1u);

    ASSERT_TRUE(post("a BadWord here"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_FORBIDDEN_WORD_TITLE"));
    EXPECT_EQ(forum()->getInputBox()->getText(), "a BadWord here");
    EXPECT_EQ(forum()->getEntries().size(), 3u);
    // Takes the alert down so that the rest of the test runs without a popup on screen.
    home()->getUIManager()->clearUI(false);

    const int before = boardRequests();
    forum()->getInputBox()->setText("");
    forum()->postToForum();
    ASSERT_TRUE(answered());
    EXPECT_EQ(boardRequests(), before + 1) << "an empty post only reloads the board";
    // The accepted line and the refused one make 2. The forbidden word is thus found in the
    // server's answer, not before sending, and the empty line adds no post.
    EXPECT_EQ(m_game->server().receivedBodies("POST", kBoardPath).size(), 2u);
}

TEST_F(ForumTest, TheFortressRequestAppearsOnTheBoardForTheRoomOfTheFortress) {
    KXFortress* fortress = nullptr;
    for (const auto& [index, object] : home()->getBaseCampMap()->getBuildings()) {
        if (object->getTileID() == "fortress") fortress = dynamic_cast<KXFortress*>(object);
    }
    ASSERT_NE(fortress, nullptr);
    fortress->menuEventHandler(KXStaticObject::kMenuOwnFirst);
    // Two waits are needed: the server logs its 200 before the client has necessarily handled the
    // answer, and the connection ends only on the client's side.
    ASSERT_TRUE(stepUntil([&] { return served("POST /guild/guild-7/request_donate 200"); }));
    ASSERT_TRUE(stepUntil([] { return !home()->isConnecting(); }));
    // Asks at once instead of playing up to a minute until the next poll brings the new request.
    forum()->loadForum();
    ASSERT_TRUE(answered());
    ASSERT_EQ(forum()->getEntries().size(), 3u);
    const KXUIGuildForumLayer::ChatItem& request = forum()->getEntries().front();
    EXPECT_EQ(request.typeId, KXUIGuildForumLayer::kUnitRequest);
    EXPECT_EQ(request.userId, KXNetwork::sharedNetrork()->getUserID());
    EXPECT_EQ(request.maxUnits, 10) << "a first-grade fortress";
    EXPECT_EQ(request.receivedUnits, 0);
    KXGuildForumCell* cell = row(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getButton(), nullptr) << "nobody gives to their own request";
}

TEST_F(ForumTest, RequestsFullOrOfAnotherGuildAreThankedAndOthersOfferTheDonation) {
    answerBoard(R"([
      {"guildId": "guild-7", "userId": "rival-4", "userName": "Selka", "typeId": 2, "receivedUnits": 5, "maxUnits": 20,
       "createdAt": 1767229300},
      {"guildId": "guild-7", "userId": "rival-3", "userName": "Tovan", "typeId": 2, "receivedUnits": 20, "maxUnits": 20},
      {"guildId": "guild-9", "userId": "rival-7", "userName": "Far", "typeId": 2, "receivedUnits": 0, "maxUnits": 20},
      {"guildId": "guild-7", "userId": "rival-5", "userName": "Brom", "typeId": 5}
    ])");
    ASSERT_EQ(forum()->getRowCount(), 4u);
    struct Case {
        unsigned int row;
        bool button;
        std::string notice;
    };
    // Row 0 has room (5 of 20) in the player's own guild. Row 1 is full at 20 of 20, row 2 has
    // room but belongs to guild-9, and row 3 is another kind of entry with its own notice.
    const Case cases[] = {
        {0, true, ""},
        {1, false, text("UI_NOTICECLAN_CONTENT_THANKS")},
        {2, false, text("UI_NOTICECLAN_CONTENT_THANKS")},
        {3, false, text("UI_STREAM_CONTENT_LEFT")},
    };
    for (const Case& c : cases) {
        KXGuildForumCell* cell = row(c.row);
        ASSERT_NE(cell, nullptr) << c.row;
        EXPECT_EQ(cell->getButton() != nullptr, c.button) << c.row;
        EXPECT_EQ(cell->getNoticeLabel() ? cell->getNoticeLabel()->getString() : std::string(), c.notice) << c.row;
    }
    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getOldestForumTime(), 0)
        << "the last row's time (none given) goes to the cache";

    // Five units already given to this request take the Donate button away.
    KXNetwork::sharedNetrork()->getNetworkCache()->addDonateCount("rival-4", 5);
    // Rebuilds the rows from the same entries. The request still reads 5 of 20, so the button goes
    // because of the cached count alone.
    forum()->reloadTable(false);
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->getButton(), nullptr);
    EXPECT_EQ(row(0)->getNoticeLabel()->getString(), text("UI_NOTICECLAN_CONTENT_THANKS"));
}

TEST_F(ForumTest, DonatingFromTheBoardMovesTheUnitsAndRaisesThePoints) {
    // The client has already loaded its player when the test body starts, so the ten units of type
    // 4 are put in twice: here in the server's record and below in the client's status.
    m_game->server().store().withPlayer("u1", [](gameserver::PlayerState& player) {
        rapidjson::Value unit(rapidjson::kObjectType);
        unit.AddMember("type_id", "4", player.allocator());
        unit.AddMember("count", 10, player.allocator());
        player.user()["units"].PushBack(unit, player.allocator());
    });
    status()->setCharacter(4, 10);
    const int points = status()->getLotteryPoint();
    KXGuildForumCell* request = row(0);  // Selka's request, 5 of 20
    ASSERT_NE(request, nullptr);
    ASSERT_NE(request->getButton(), nullptr);
    // The popups of the home screen's chain were cleared without their finish callbacks: the screen takes touches
    // again as it does when the last of them closes.
    home()->enableLayer();
    forum()->pushDonate(request->getButton());
    auto* units = dynamic_cast<KXUIDonateLayer*>(top());
    ASSERT_NE(units, nullptr);
    EXPECT_NE(forum()->getParent(), nullptr) << "the board stays in place";
    // The unit menu tags its items with the unit type, so tag 4 picks the units added above.
    units->pushChoice(dynamic_cast<engine::MenuItem*>(units->getUnitMenu()->getChildByTag(4)));
    auto* amount = dynamic_cast<KXUIDonateSecondLayer*>(top());
    ASSERT_NE(amount, nullptr);
    // One step up makes the gift two units, which is why 10 - 2 = 8 are left at the end.
    amount->getAmountBox()->stepUp();
    // A finished donation clears the panels. This reference keeps the amount panel alive while the
    // wait below still reads it, and is given back straight after.
    amount->retain();
    amount->pushDonate(nullptr);
    ASSERT_TRUE(stepUntil([amount] { return !amount->isRequestPending(); }, 400));
    amount->release();
    EXPECT_EQ(status()->getCharacterCount(4), 8);
    EXPECT_GT(status()->getLotteryPoint(), points);
    EXPECT_EQ(top(), nullptr) << "every panel is cleared";
    ASSERT_EQ(m_game->server().receivedBodies("POST", "/fortress/send").size(), 1u);
    EXPECT_NE(m_game->server().receivedBodies("POST", "/fortress/send")[0].find("rival-4"), std::string::npos);
}

TEST_F(ForumTest, UnreadEntriesCountThroughTheBoardsFilterAndReadingTheBoardClearsThem) {
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    // Marks what the board already holds as read, so the badge starts hidden and the counts below
    // come from the next answer.
    forum()->active();
    home()->getChatView()->updateLabel();
    EXPECT_FALSE(home()->getChatView()->getHandleBadge()->isVisible());
    // Five records, of which typeId 99 is no kind the board knows, so four rows remain. Two have
    // typeId 1, but the count for 1 is one: the entry with the old time does not add to it.
    answerBoard(R"([
      {"typeId": 1, "userId": "rival-3", "createdAt": 1767229303, "text": "c"},
      {"typeId": 3, "userId": "rival-5", "createdAt": 1767229302},
      {"typeId": 99, "userId": "rival-5", "createdAt": 1767229301},
      {"typeId": 2, "userId": "rival-4", "createdAt": 1700000300, "receivedUnits": 5, "maxUnits": 20},
      {"typeId": 1, "userId": "rival-3", "createdAt": 1700000200, "text": "old"}
    ])");
    home()->getChatView()->updateLabel();
    EXPECT_EQ(home()->getChatView()->getHandleBadgeLabel()->getString(), "3");
    EXPECT_EQ(cache->getUnreadChatCount(1), 1);
    EXPECT_EQ(cache->getUnreadChatCount(2), 1);
    EXPECT_EQ(forum()->getRowCount(), 4u) << "the unknown code is dropped by the filter";

    // Opening the panel reads the board and clears the count; the badge follows when updateLabel
    // runs.
    slideChat(true);
    home()->getChatView()->updateLabel();
    EXPECT_EQ(cache->getUnreadChatCount(), 0);
    EXPECT_FALSE(home()->getChatView()->getHandleBadge()->isVisible());
}

TEST_F(ForumTest, TheSortChoicesShowTheirKindsAndTheHelpChoiceOnlyDuringARaid) {
    // Six records give five rows. The raid calls rise above the other kinds even when sent last,
    // and one of the three, with -5 seconds left, drops out.
    answerBoard("[" + raidCall("mate-1", "boss-other", 600) + R"(,
      {"typeId": 1, "userId": "rival-3", "text": "hi"},
      {"typeId": 2, "guildId": "guild-7", "userId": "rival-4", "receivedUnits": 1, "maxUnits": 20},
      {"typeId": 3, "userId": "rival-5"}, )" +
                raidCall("u1", "boss-own", 600) + "," + raidCall("u1", "boss-gone", -5) + "]");
    std::vector<int> codes;
    for (const auto& item : forum()->getShown()) codes.push_back(item.typeId);
    EXPECT_EQ(codes, (std::vector<int>{2000, 2000, 1, 2, 3}));
    // Both calls carry the same createdAt and the guild-mate's was sent first, so neither time nor
    // arrival order puts the player's call in front.
    EXPECT_EQ(forum()->getShown().front().raid.bossId, "boss-own") << "the player's call first";
    EXPECT_EQ(forum()->numberOfSortList(), 4) << "the home screen's raid event is held";
    EXPECT_EQ(forum()->getSortText(3), text("UI_CHAT_LABEL_HELPMESSAGE"));
    forum()->sortRequest(3);
    EXPECT_EQ(forum()->getRowCount(), 2u) << "only the raid calls";
    // The event information is a shared instance, so emptying it here changes what the tab offers:
    // the choices go from four to three, and asking for the text of index 3 gives an empty string.
    Tovin::EventInformation::Instance()->reset();
    EXPECT_EQ(forum()->numberOfSortList(), 3) << "no raid event is held";
    EXPECT_EQ(forum()->getSortText(3), "");

    // The argument is the index of a choice, not a typeId: choice 2 shows the entries of typeId 2
    // and 3 together.
    forum()->sortRequest(2);
    codes.clear();
    for (const auto& item : forum()->getShown()) codes.push_back(item.typeId);
    EXPECT_EQ(codes, (std::vector<int>{2, 3}));
    EXPECT_EQ(forum()->getRowCount(), 2u);
    EXPECT_EQ(forum()->getSortType(), 2);
}

TEST_F(ForumTest, ARaidCallStartsTheBattleOfTheBossPressedWhateverAPollBringsMeanwhile) {
    // Zero seconds and negative seconds differ: a call at 0 still has a row, only without its
    // button.
    answerBoard("[" + raidCall("mate-1", "boss-pressed", 600) + "," + raidCall("mate-2", "boss-ended", 0) + "]");
    ASSERT_NE(row(1), nullptr);
    EXPECT_EQ(row(1)->getButton(), nullptr) << "a call with no time left has no button";
    KXGuildForumCell* call = row(0);
    ASSERT_NE(call, nullptr);
    ASSERT_NE(call->getButton(), nullptr);
    // Only the boss is remembered here; the transition layer appears some frames later.
    forum()->pushSupport(call->getButton());
    EXPECT_EQ(forum()->getChosenBossId(), "boss-pressed");
    // Replaces the pressed row before the battle starts. A start that read the boss from row 0 at
    // that later moment would pick boss-new.
    answerBoard("[" + raidCall("mate-3", "boss-new", 600) + "]");
    KXBattleTransitionLayer* transition = nullptr;
    // The condition stores the layer it finds, so the pointer is set once the wait succeeds.
    ASSERT_TRUE(stepUntil([&] { return (transition = childOf<KXBattleTransitionLayer>(scene())) != nullptr; }));
    EXPECT_EQ(transition->getMode(), KXBattleTransitionLayer::kModeRaidHelp);
    EXPECT_EQ(transition->getId(), "boss-pressed");
}

TEST_F(ForumTest, ARaidStartSurvivesThePanelSlidingAndIsUndoneWhenThePageGoes) {
    answerBoard("[" + raidCall("mate-1", "boss-pressed", 600) + "]");
    KXUIGuildForumLayer* tab = forum();
    tab->pushSupport(row(0)->getButton());
    ASSERT_TRUE(tab->isRaidLoading());
    // Showing another page gives the start up: the loading flag and the scene's loading layer must
    // go together, or the screen would stay covered.
    home()->getChatView()->changeTab(2);
    EXPECT_FALSE(tab->isRaidLoading()) << "the buttons work again";
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    home()->getChatView()->changeTab(1);
    ASSERT_TRUE(answered());
    // Coming back loaded the server's own rows, so the raid call has to be handed over again
    // before it can be pressed.
    answerBoard("[" + raidCall("mate-1", "boss-pressed", 600) + "]");
    tab->pushSupport(row(0)->getButton());
    ASSERT_TRUE(tab->isRaidLoading());
    // Sliding moves the panel but leaves the page in place, so the start goes on. Opening also
    // asks for the board, and the new rows must not change the boss.
    slideChat(true);
    slideChat(false);
    KXBattleTransitionLayer* transition = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (transition = childOf<KXBattleTransitionLayer>(scene())) != nullptr; }));
    EXPECT_EQ(transition->getId(), "boss-pressed");
}

TEST_F(ForumTest, AKickOutWhileARaidLoadsTakesTheLoadingLayerAndTheTabAway) {
    answerBoard("[" + raidCall("mate-1", "boss-pressed", 600) + "]");
    KXUIGuildForumLayer* tab = forum();
    // Keeps the tab readable after the kick-out has removed it from the panel, when forum() can no
    // longer find it.
    tab->retain();
    tab->pushSupport(row(0)->getButton());
    ASSERT_TRUE(tab->isRaidLoading());
    home()->kickedOutGuild();
    step();
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    // A count above 1 would mean that something, such as a pending callback, still holds the
    // removed tab.
    EXPECT_EQ(tab->retainCount(), 1u) << "only this test holds the tab";
    tab->release();
    // Gives a start that was not undone two more seconds to show itself.
    play(2);
    EXPECT_EQ(childOf<KXBattleTransitionLayer>(scene()), nullptr);
}

TEST_F(ForumTest, AScreenThatCannotBeMadeIsDroppedAndTheBoardPollsOn) {
    // Stands in for the loading layer that would be up during a change of screen, so its removal
    // can be seen.
    scene()->addLoadingLayer(nullptr, nullptr, KXBattleTransitionLayer::kLoadingPriority);
    forum()->loadForum();
    ASSERT_TRUE(forum()->isRequestPending());
    // The factory returns no scene. The home screen has to remain and the loading layer to go,
    // while the request begun above stays under way.
    home()->replaceToNewScene([]() -> KXRootScene* { return nullptr; });
    EXPECT_EQ(scene()->getLoadingLayer(), nullptr);
    EXPECT_NE(home(), nullptr);
    EXPECT_TRUE(answered()) << "the board request is still answered";
}

TEST_F(ForumTest, HugeRaidTimesAndRatesThatAreNoNumberShowTheCall) {
    // Both times arrive as text and are too large for 32 bits, though they fit in 64; the rate is
    // a word that some number parsers accept as NaN.
    answerBoard(R"([{"guildId": "guild-7", "typeId": 2000, "userId": "mate-1", "createdAt": "99999999999999999",
                     "eventData": {"bossId": "boss-far", "bossTypeId": 3000, "bossLevel": 2,
                                   "remainTime": "9999999999999999", "destroyRate": "nan"}}])");
    ASSERT_NE(row(0), nullptr);
    EXPECT_NE(row(0)->getButton(), nullptr);
    // The row takes any record it is handed.
    KXUIGuildForumLayer::ChatItem item = forum()->getEntries().front();
    // Set on the record itself, past the parsing. At INT64_MAX one added second would overflow,
    // and NaN compares false with every number, so a test for "below 0 or above 100" does not
    // catch it.
    item.raid.remainTime = INT64_MAX;
    item.raid.destroyRate = NAN;
    KXGuildForumCell* cell = KXGuildForumCell::create();
    ASSERT_NE(cell, nullptr);
    cell->update(item, 0, forum());
    EXPECT_NE(cell->getButton(), nullptr);
}

TEST_F(ForumTest, APostIsSentOnceAndItsIndicatorStopsWhenTheBoardGoes) {
    forum()->getInputBox()->setText("once");
    forum()->postToForum();
    // Sent in the same frame, before the first post can be answered, so it has to be ignored
    // rather than queued.
    forum()->postToForum();
    ASSERT_TRUE(stepUntil([] { return !home()->isConnecting(); }, 400));
    EXPECT_EQ(m_game->server().receivedBodies("POST", kBoardPath).size(), 1u);

    forum()->getInputBox()->setText("never answered");
    forum()->postToForum();
    ASSERT_TRUE(home()->isConnecting());
    // The tab goes while its post is unanswered. The indicator belongs to the home screen and
    // outlives the tab, so it must be stopped here or it would keep turning.
    home()->kickedOutGuild();
    step();
    EXPECT_FALSE(home()->isConnecting());
}

TEST_F(ForumTest, AStrayElementAtTheBoardsHeadNeitherHidesNorResetsTheUnreadEntries) {
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    // Marks the present entries as read, so only the entry in the answer below can count.
    forum()->active();
    const std::string board =
        R"(["stray", {"typeId": 1, "userId": "rival-3", "createdAt": 1767229400, "text": "new"}])";
    // The first element is text and has no time. If the newest time were taken from it, the real
    // entry behind it would go uncounted.
    answerBoard(board);
    EXPECT_EQ(cache->getUnreadChatCount(), 1);
    // Reads the board with the stray element still at its head. Had that set the last-read time
    // back to zero, the same answer would count as unread again.
    forum()->active();
    answerBoard(board);
    EXPECT_EQ(cache->getUnreadChatCount(), 0) << "the entry was seen";
}

TEST_F(ForumTest, ThePlayersOwnRequestAsksForTheDonationLogOneRequestAtATime) {
    const auto ownRequest = [](int received) {
        return R"([{"guildId": "guild-7", "typeId": 2, "userId": "u1", "maxUnits": 10, "receivedUnits": )" +
               std::to_string(received) + "}]";
    };
    // Entering the home screen may already have asked for the log, so the checks count from here.
    const int before = requestsTo("/fortress/log");
    answerBoard(ownRequest(3));
    // The received count changes from 3 to 4 while the request set off by the 3 is still out, so
    // both answers together cost one request.
    answerBoard(ownRequest(4));
    ASSERT_TRUE(stepUntil([] { return !forum()->isHistoryPending(); }, 400));
    EXPECT_EQ(requestsTo("/fortress/log"), before + 1);
    answerBoard(ownRequest(5));
    ASSERT_TRUE(stepUntil([] { return !forum()->isHistoryPending(); }, 400));
    EXPECT_EQ(requestsTo("/fortress/log"), before + 2) << "once answered, a new count asks again";
}

TEST_F(ForumTest, AnotherPlayersRowOpensThePopupBesideItAndADisabledTabHidesIt) {
    answerBoard(R"([{"typeId": 1, "userId": "rival-3", "userName": "Tovan", "text": "hi"},
                    {"typeId": 1, "userId": "u1", "userName": "Me", "text": "mine"}])");
    KXUserPopup* popup = forum()->getPopup();
    ASSERT_NE(popup, nullptr);
    forum()->openPopup(1);
    EXPECT_FALSE(popup->isVisible()) << "the player's own row";
    forum()->openPopup(0);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getUserId(), "rival-3");
    // The row's bottom on screen (25 + 122 + 246), held within the lower half of the table, less 30.
    EXPECT_FLOAT_EQ(popup->getPositionY(), 25.0f + 245.0f - 30.0f);

    forum()->disableLayer();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(forum()->getTable()->isTouchEnabled());
    EXPECT_FALSE(forum()->getInputBox()->isTouchEnabled());
    forum()->enableLayer();
    EXPECT_TRUE(forum()->getTable()->isTouchEnabled());
    EXPECT_TRUE(forum()->getInputBox()->isTouchEnabled());
}

TEST_F(ForumTest, NewRowsKeepTheOldOnesInPlaceAndTheOpenPanelScrollsToTheUnreadOnes) {
    const std::string older = R"({"typeId": 1, "userId": "rival-3", "createdAt": 1767229100, "text": "a"},
                                 {"typeId": 1, "userId": "rival-3", "createdAt": 1767229000, "text": "b"})";
    std::string newer;
    // Each new entry ends in a comma, so this text can only be used in front of the older entries.
    for (int i = 0; i < 3; ++i) {
        newer += R"({"typeId": 1, "userId": "rival-4", "createdAt": )" + std::to_string(1767229300 + i) +
                 R"(, "text": "new"},)";
    }
    struct Case {
        bool open;
        float offset;  // 5 rows of 122 in a view of 490: 0 shows the old rows at the bottom, -120 the top
    };
    for (const Case c : {Case{false, 0.0f}, Case{true, -120.0f}}) {
        slideChat(c.open);
        ASSERT_TRUE(answered());
        answerBoard("[" + older + "]");
        // Marks the two older rows as read, which leaves the three new ones as the unread entries
        // to scroll to.
        forum()->active();
        answerBoard("[" + newer + older + "]");
        // Gives the scrolling time to finish before the offset is read.
        play(2);
        EXPECT_FLOAT_EQ(forum()->getTable()->getContentOffset().y, c.offset) << c.open;
        answerBoard("[]");
    }
}

TEST_F(ForumTest, ABoardAnswerSayingThePlayerWasKickedOutRemovesTheGuildPanel) {
    answerBoardRequestsWith(R"({"status": "HaveBeenKickedOut"})", 403);
    forum()->loadForum();
    // Waits on the panel and not through answered(), which would use forum() after the panel and
    // its tab are gone.
    ASSERT_TRUE(stepUntil([] { return home()->getChatView() == nullptr; }, 400));
    EXPECT_EQ(takeToast(), text("UI_NOTICECLAN_CONTENT_KICKED_OUT"));
    EXPECT_EQ(KXUserStatus::getGuildID(), "");
}

TEST_F(ForumTest, BadAnswersKeepTheRowsAndTheTypedLine) {
    // A copy, because the entries it is read from may be replaced by the answers below.
    const std::string kept = forum()->getEntries().front().userId;
    struct BoardCase {
        const char* body;
        int status;
        unsigned int rows;
    };
    // The order matters: the last body is the only one that replaces the rows, so it must follow
    // those expecting the first two. An array with no object in it keeps the old rows, while one
    // object with odd values is enough to replace them, and the 7 beside it is dropped.
    const BoardCase boards[] = {
        {"[{\"typeId\": 1, ", 200, 2u},
        {R"({"typeId": 1})", 200, 2u},
        {"[1, \"two\", null]", 200, 2u},
        {"[]", 500, 2u},
        {R"({"status": "Maintenance"})", 403, 2u},
        {R"([{"typeId": 1, "createdAt": "soon", "userLevel": 1e99}, 7])", 200, 1u},
    };
    for (const BoardCase& c : boards) {
        answerBoard(c.body, c.status);
        EXPECT_EQ(forum()->getRowCount(), c.rows) << c.body;
        EXPECT_FALSE(forum()->isRequestPending()) << c.body;
        // The count alone could not tell the old rows from two new ones, so the first author is
        // compared too.
        if (c.rows == 2u) {
            EXPECT_EQ(forum()->getEntries().front().userId, kept) << c.body;
        }
    }

    struct PostCase {
        const char* body;
        int status;
        const char* alertTitle;
        const char* toast;
    };
    // An error status brings an alert, and a 200 whose body does not parse brings a toast. A null
    // field means that sign is not checked for the case.
    const PostCase posts[] = {
        {R"({"status": "Maintenance"})", 403, "UI_NET_ERROR_TITLE", nullptr},
        {"[not an entry", 200, nullptr, "UI_NET_ERROR_CONTENT_ONELINER"},
        {"{}", 500, "UI_NET_ERROR_TITLE", nullptr},
    };
    for (const PostCase& c : posts) {
        const std::size_t entries = forum()->getEntries().size();
        forum()->getInputBox()->setText("kept line");
        KXApi::ResponseData response;
        response.type = KXApi::kGuildPostForum;
        response.status = c.status;
        response.body = c.body;
        // Takes away a toast left from before, so the one read below belongs to this answer.
        takeToast();
        forum()->receiveSResponseForPostToForum(nullptr, &response);
        EXPECT_EQ(forum()->getInputBox()->getText(), "kept line") << c.body;
        EXPECT_EQ(forum()->getEntries().size(), entries) << c.body;
        if (c.alertTitle) {
            ASSERT_NE(popup(), nullptr) << c.body;
            EXPECT_EQ(popup()->getTitle()->getString(), text(c.alertTitle)) << c.body;
        }
        if (c.toast) {
            EXPECT_EQ(takeToast(), KXLocalizedString::replaceWithName(text(c.toast), KXApi::getErrorCode(&response)))
                << c.body;
        }
        // Without this the next case could find the previous alert and pass on it.
        home()->getUIManager()->clearUI(false);
    }
}

}  // namespace
