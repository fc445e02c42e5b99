// The raid activity log: the report the home screen's popup chain shows after login, its summary of the unread
// entries, the text of each kind of entry, and the chat panel's raid tab that lists the whole log.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Event/EventActivityCell.h"
#include "Event/EventActivityTabCell.h"
#include "Event/EventActivityTabView.h"
#include "Event/EventActivityView.h"
#include "Event/EventInformation.h"
#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "PlayerStore.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// Fills one name per pass, so with two names the order matters: the second goes into the text that
// already holds the first. An empty second name means the line has only one place to fill.
std::string named(const char* key, const std::string& first, const std::string& second = "") {
    std::string line = KXLocalizedString::replaceWithName(text(key), first);
    return second.empty() ? line : KXLocalizedString::replaceWithName(line, second);
}

class RaidActivityTest : public servertest::HomeServerFixture {
protected:
    // The scenario file gives the game server its raid event; the log entries that the login and
    // chat tab cases count come from it.
    RaidActivityTest() : HomeServerFixture(0.05f, {std::string(EMBERFALL_GAMESERVER_SCENARIOS) + "/raid-event.json"}) {}

    void SetUp() override {
        HomeServerFixture::SetUp();
        // The chain's end would start the hero and card tutorials over what these cases look at.
        servertest::markInGameTutorialsSeen();
        // The event knowledge is a shared instance and outlives each fixture, so it is cleared on
        // the way in and again on the way out.
        Tovin::EventInformation::Instance()->reset();
    }
    void TearDown() override {
        Tovin::EventInformation::Instance()->reset();
        HomeServerFixture::TearDown();
    }

    // Compares the path alone, without the method, and adds each comparison's true or false as 1
    // or 0.
    int requestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : m_game->server().receivedRequests()) count += request.path == path;
        return count;
    }
    // Puts a fixed answer in place of the scenario's log. The route outlives this call, so it
    // holds the status and body through a shared pointer. jsonAnswer() takes the body first and
    // the status second, the reverse of the order in the pair.
    void answerLog(int status, std::string body) {
        auto answer = std::make_shared<std::pair<int, std::string>>(status, std::move(body));
        m_game->server().store().addRoute("GET /raidboss/log",
                                          [answer](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                                              return gameserver::jsonAnswer(answer->second, answer->first);
                                          });
    }
    // A tap on the window, in the game's coordinates (origin bottom left), dispatched by priority.
    static void tap(const engine::Point& at) {
        const int id = 1;
        const float x = at.x;
        // The view counts y from the top of a window 720 high: a point at y = 100 from the bottom
        // goes in as 620.
        const float y = 720.0f - at.y;
        engine::GLView* view = director()->getOpenGLView();
        // Both ends of the touch have the same id and place, so it is a tap and not a drag. The
        // step after them runs one frame for what the tap set off.
        view->handleTouchesBegin(1, &id, &x, &y);
        view->handleTouchesEnd(1, &id, &x, &y);
        step();
    }
    // Built from its layout so that its labels and table are bound as in the game. The result is
    // null if the layout gives another type.
    static EventActivityView* newReport() {
        return dynamic_cast<EventActivityView*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossActivityView"));
    }
    static std::string damage(const EventActivityView* report) {
        return report->getDamageLabel() ? report->getDamageLabel()->getString() : "(unbound)";
    }
};

TEST_F(RaidActivityTest, TheLoginsPopupChainShowsTheReportOfUnreadHelpAndATapClosesIt) {
    director()->replaceScene(KXMainGameLayer::createSceneFromOpening());
    // Waits for the home screen to load and for its pending requests to end, since the popup chain
    // needs the log's answer before it can decide on a report.
    ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }));
    auto* report = dynamic_cast<EventActivityView*>(top());
    ASSERT_NE(report, nullptr) << "the report comes first: this camp has no attack or hero reports";
    EXPECT_EQ(report->getRowCount(), 2u) << "of five unread entries, the help and the friend's defeat";
    EXPECT_EQ(damage(report), "+55%(" + text("UI_RAID_RESULT_WIN") + ")");
    EXPECT_EQ(report->getEventPoint()->getString(), "150");
    EXPECT_TRUE(report->getTrophySprite()->isVisible());
    EXPECT_EQ(report->getActivityLabel()->getString(),
              named("UI_RAID_ACTIVITY_LABEL_HELP", KXLocalizedString::getBuildingNameByID(3000)));
    auto* row = dynamic_cast<EventActivityCell*>(report->getTableView()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    // Only the beginning is compared, as long as the expected line: the description goes on with a
    // second line for the result.
    EXPECT_EQ(row->getDescriptionLabel()->getString().substr(0, named("UI_RAID_ACT_FRIEND_HELP", "Mira").size()),
              named("UI_RAID_ACT_FRIEND_HELP", "Mira"));

    // The close button is found by its place as the menu's first child, so the order of the menu's
    // children in the layout matters here.
    auto* close = dynamic_cast<engine::MenuItem*>(report->getMenu()->getChildren().front());
    ASSERT_NE(close, nullptr);
    // Aims at the middle of the button, converted from its own space, so the tap follows the
    // button if the layout moves.
    tap(close->convertToWorldSpace(
        engine::Point(close->getContentSize().width / 2, close->getContentSize().height / 2)));
    step();
    EXPECT_NE(top(), report) << "the tap closed the report and the chain went on";
    // The whole chain, closing included, asks for the log once.
    EXPECT_EQ(requestsTo("/raidboss/log"), 1);
}

TEST_F(RaidActivityTest, ALogAnswerThatDoesNotParseShowsNoReportAndTheChainGoesOn) {
    // The status is 200 and the body is cut off, so only the parsing can fail. The route has to be
    // replaced before the scene starts, because the chain asks on its own.
    answerLog(200, "{\"log\": [");
    director()->replaceScene(KXMainGameLayer::createSceneFromOpening());
    ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }));
    EXPECT_TRUE(served("GET /raidboss/log 200"));
    // Gives a report that came late the time to appear before the test concludes that there is
    // none.
    for (int frame = 0; frame < 20; ++frame) step();
    EXPECT_EQ(top(), nullptr) << "no report, and nothing else held up the chain";
}

TEST_F(RaidActivityTest, TheReportSumsTheUnreadHelpAndFriendsDefeatsAndShowsOnlyWhenThereAreSome) {
    enterHome();
    // Each case's entries are newer than the last: the report marks the log as read.
    const struct {
        // The cases depend on their order. The second one shows no report but still marks its log
        // as read up to 1800000500; the third repeats that very time and so has nothing unread. An
        // entry must be later than the last read time, not equal to it.
        const char* what;
        const char* body;
        // A log without unread help or friends' defeats shows nothing, but an answer without any
        // log is shown with no rows.
        bool shown;
        unsigned int rows;
        // In the first case the help adds 30 - 10 = 20 and the friend's defeat adds 50, its older
        // value of -1 counting as none, which makes 70. The attack is left out because of its type
        // and the last entry, with its 99, because it was read long ago. The word for a win
        // follows only when a friend's boss was defeated. In the fourth case "lots" counts as 0,
        // and both the unknown type and the bare text are skipped.
        std::string damage;
        bool trophy;
    } cases[] = {
        {"help, a friend's defeat and an attack, unread", R"({"score": 7, "rank": 3,
            "latestRaidboss": {"bossTypeId": 3000, "bossHp": 10, "remainTime": 60, "bossLv": 1},
            "log": [{"typeId": 3, "breakPercent": 90, "olderBreakPercent": 0, "createdAt": 1800000300},
                    {"typeId": 1, "userName": "Mira", "breakPercent": 30, "olderBreakPercent": 10, "createdAt": 1800000200},
                    {"typeId": 2, "userName": "Tomas", "breakPercent": 50, "olderBreakPercent": -1, "bonus": 120,
                     "createdAt": 1800000100},
                    {"typeId": 1, "breakPercent": 99, "olderBreakPercent": 0, "createdAt": 1700000000}]})",
         true, 2, "+70%(" + text("UI_RAID_RESULT_WIN") + ")", true},
        {"only bosses of the player's own defeated", R"({"latestRaidboss": {"bossTypeId": 3000},
            "log": [{"typeId": 4, "createdAt": 1800000500}, {"typeId": 4, "createdAt": 1800000400}]})",
         false, 0, "", false},
        {"nothing newer than the last read", R"({"log": [{"typeId": 1, "createdAt": 1800000500}]})", false, 0, "",
         false},
        {"help only, and an entry of an unknown type", R"({"latestRaidboss": {"bossTypeId": 3000},
            "log": [{"typeId": 9, "createdAt": 1800000700},
                    {"typeId": 1, "breakPercent": "lots", "olderBreakPercent": 0, "createdAt": 1800000600},
                    "no entry"]})",
         true, 1, "+0%", false},
        {"no log at all", R"({"score": 1, "latestRaidboss": {"bossTypeId": 3000}})", true, 0, "+0%", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh report for each case, so no rows or labels are carried over; only the read mark
        // is.
        EventActivityView* report = newReport();
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->setEventData(KXJson::parseJsonToDictionary(c.body)), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(report->getRowCount(), c.rows);
        EXPECT_EQ(damage(report), c.damage);
        EXPECT_EQ(report->getTrophySprite()->isVisible(), c.trophy);
        if (c.trophy) {
            // The 120 is the bonus of the friend's defeat, the only entry in these cases that has
            // one.
            EXPECT_EQ(report->getEventPoint()->getString(), "120");
        }
    }
    EXPECT_FALSE(newReport()->setEventData(nullptr));
    EventActivityView* withoutBoss = newReport();
    // Neither a log nor a boss: the report is still shown and hides only its boss area.
    ASSERT_TRUE(withoutBoss->setEventData(KXJson::parseJsonToDictionary(R"({"score": 1})")));
    EXPECT_FALSE(withoutBoss->getBossNode()->isVisible()) << "no latest boss: no boss area";
}

TEST_F(RaidActivityTest, EachKindOfEntryHasItsTextAndOtherPlayersNamesStayText) {
    enterHome();
    const std::string boss = KXLocalizedString::getBuildingNameByID(3000);
    // Arguments are type, break percent, older break percent, bonus and user name. The boss is
    // 3000 throughout, to match the name looked up above.
    const auto info = [](int type, int breakPercent, int older, int bonus, const char* user) {
        EventActivityCell::CellInfo entry;
        entry.type = type;
        entry.bossTypeId = 3000;
        entry.breakPercent = breakPercent;
        entry.olderBreakPercent = older;
        entry.bonus = bonus;
        entry.userName = user;
        return entry;
    };
    // Fills the percent reached first and the gain second. The gain is the difference from the
    // older percent: 40 after 25 gives 15. An older value of -1 means there was no earlier break,
    // so 35 gives a gain of 35 and not 36.
    const auto achievement = [](int reached, int gain) {
        return KXLocalizedString::replaceWithNumber(
            KXLocalizedString::replaceWithNumber(text("UI_RAID_RESULT_ACHIEVEMENT"), reached), gain);
    };
    const struct {
        const char* what;
        EventActivityCell::CellInfo entry;
        // The line break after the first line is always expected: a find has nothing behind it,
        // and an unknown type has nothing on either side of it. The name made of format marks has
        // to come out letter for letter, since other players choose their names.
        std::string expected;
    } cases[] = {
        {"help with no earlier break", info(1, 35, -1, 0, "Mira"),
         named("UI_RAID_ACT_FRIEND_HELP", "Mira") + "\n" + achievement(35, 35)},
        {"a friend's defeat names the friend, then the boss", info(2, 100, 50, 80, "Tomas"),
         named("UI_RAID_ACT_FRIEND_DEFEAT_BOSS", "Tomas", boss) + "\n" + text("UI_RAID_RESULT_POINT_FA") + " 80"},
        {"an attack", info(3, 40, 25, 0, ""), named("UI_RAID_ACT_ATTACK_BOSS", boss) + "\n" + achievement(40, 15)},
        {"a find has one line", info(5, 0, 0, 0, ""), named("UI_RAID_ACT_FA_BOSS", boss) + "\n"},
        {"a defeat of a friend's boss", info(7, 100, 90, 30, "Mira"),
         named("UI_RAID_ACT_DEFEAT_FRIEND_BOSS", "Mira", boss) + "\n" + text("UI_RAID_RESULT_POINT_WIN") + " 30"},
        {"a name that looks like a format", info(6, 10, 0, 0, "%s%n%d"),
         named("UI_RAID_ACT_HELP_FRIEND", "%s%n%d") + "\n" + achievement(10, 10)},
        {"an unknown type", info(99, 10, 0, 0, "Mira"), "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EventActivityCell::getActivityText(c.entry), c.expected);
    }
}

TEST_F(RaidActivityTest, AnEntryReadsItsNumbersWith64BitsClampedAndWhatIsNoNumberAsZero) {
    enterHome();
    // The time is sent as text here. 4102444800 is more than INT_MAX, which is 2147483647, so it
    // is held at that limit instead of wrapping round to a negative time.
    const EventActivityCell::CellInfo late = EventActivityView::getCellInfoByDictionary(KXJson::parseJsonToDictionary(
        R"({"typeId": 2, "bossId": "rb-1", "userName": "Mira", "createdAt": "4102444800", "bonus": -5,
            "breakPercent": "half", "olderBreakPercent": -1})"));
    EXPECT_EQ(late.createdAt, INT_MAX) << "after 2038 stays in the future";
    EXPECT_EQ(late.bonus, 0);
    EXPECT_EQ(late.breakPercent, 0);
    // -1 must survive although the bonus of -5 becomes 0: it is the mark for no earlier break,
    // which the text of an entry depends on.
    EXPECT_EQ(late.olderBreakPercent, -1);
    EXPECT_EQ(late.bossId, "rb-1");
    // The answer reader keeps no number beyond 32 bits: such a time reads as none, never as one in the past.
    EXPECT_EQ(EventActivityView::getCellInfoByDictionary(KXJson::parseJsonToDictionary(R"({"createdAt": 4102444800})"))
                  .createdAt,
              0);
    EXPECT_EQ(
        EventActivityView::getCellInfoByDictionary(KXJson::parseJsonToDictionary(R"({"createdAt": "soon"})")).createdAt,
        0);
}

TEST_F(RaidActivityTest, TheChatTabListsEveryKindAndAsksAgainOnlyWhileItHasNone) {
    enterHome();
    auto* tab =
        dynamic_cast<EventActivityTabView*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossActivityTabView"));
    ASSERT_NE(tab, nullptr);
    scene()->addChild(tab);
    // Entering the home screen may already have asked for the log, so the case counts from here.
    const int before = requestsTo("/raidboss/log");
    tab->active();
    ASSERT_TRUE(stepUntil([&] { return !tab->isRequestPending(); }, 400));
    // The report took only two of these entries; the tab filters neither by kind nor by what was
    // read.
    EXPECT_EQ(tab->getRowCount(), 5u) << "every entry of every kind";
    auto* row = dynamic_cast<EventActivityTabCell*>(tab->getTableView()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getBossNameLabel()->getString(), KXLocalizedString::getBuildingNameByID(3000));
    // Row and entry share an index, so the first cell must show the first entry, worded by the
    // same function as in the report.
    EXPECT_EQ(row->getContentLabel()->getString(), EventActivityCell::getActivityText(tab->getEntries()[0]));
    tab->active();
    EXPECT_EQ(requestsTo("/raidboss/log"), before + 1) << "the entries it has are shown again";

    // The first tab already has its entries. The broken answer is only for the second tab, which
    // therefore stays empty.
    answerLog(200, "{\"log\": ");
    auto* empty =
        dynamic_cast<EventActivityTabView*>(Tovin::LayoutLoader::createNodeByLayoutName("RaidBossActivityTabView"));
    scene()->addChild(empty);
    empty->active();
    ASSERT_TRUE(stepUntil([&] { return !empty->isRequestPending(); }, 400));
    EXPECT_EQ(empty->getRowCount(), 0u) << "a body that does not parse gives an empty list";
    empty->active();
    EXPECT_TRUE(empty->isRequestPending()) << "with no entries it asks again";
    // Leaving the scene could otherwise destroy the tab, and the next line still asks it a
    // question. release() below gives this reference back.
    empty->retain();
    empty->removeFromParent();
    EXPECT_FALSE(empty->isRequestPending()) << "a tab that leaves drops its request";
    empty->release();
    // Takes the first tab out of the scene too, so neither stays behind for the tear-down.
    tab->removeFromParent();
}

}  // namespace
