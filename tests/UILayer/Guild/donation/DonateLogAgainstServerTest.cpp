// The chat panel's donation-log tab on the home screen of a local game server: the units guild-mates gave the
// player, the log the network cache keeps between visits, and a log answer that does not parse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "HomeServerFixture.h"
#include "PlayerStore.h"
#include "UILayer/Guild/DonateCell.h"
#include "UILayer/Guild/KXUIDonateLogLayer.h"
#include "core/KXNetworkCache.h"
#include "core/KXTimeStamp.h"
#include "engine/ui/Label.h"
#include "shell/KXChatView.h"
#include "shell/KXMenu.h"

namespace {

// Runs the donation-log tab inside a live home screen and checks it from two sides: the rows it
// builds and the requests the local server recorded. SetUp enters the home screen, openLogTab
// brings the tab up and steps frames until nothing is pending, and the tests then read the tab.
// One test relies on the cached log for a second visit; the other replaces the server's route
// before the tab opens.
class DonateLogTest : public servertest::HomeServerFixture {
protected:
    DonateLogTest() : HomeServerFixture(0.05f) {}

    void SetUp() override {
        HomeServerFixture::SetUp();
        enterHome();
    }

    int requestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : m_game->server().receivedRequests()) count += request.path == path;
        return count;
    }
    // The chat panel slid open on its donation-log tab, once the tab's answer is in.
    KXUIDonateLogLayer* openLogTab() {
        KXChatView* chat = home()->getChatView();
        if (!chat) return nullptr;
        chat->setPositionX(KXChatView::getMoveMax());
        chat->finishMove();
        chat->changeTab(2);
        auto* tab = dynamic_cast<KXUIDonateLogLayer*>(chat->getChildByTag(KXChatView::kShownPageTag));
        // A wrong page type and an answer that does not come within the limit both give null, so
        // the callers' single null check covers them.
        if (!tab || !stepUntil([tab] { return !tab->isRequestPending(); }, 400)) return nullptr;
        return tab;
    }
};

TEST_F(DonateLogTest, TheTabListsWhatThePlayerReceivedAndShowsTheKeptLogOnItsNextVisit) {
    KXUIDonateLogLayer* tab = openLogTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getRowCount(), 2u);
    auto* first = dynamic_cast<DonateCell*>(tab->getTable()->cellAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getNameLabel()->getString(), "Mira");
    // The expected text comes from the same formatter as the label, so the check does not depend
    // on time zone or language.
    EXPECT_EQ(first->getTimeLabel()->getString(), KXTimeStamp::getFormatEventTimeByServerTime(1767229200));
    EXPECT_NE(first->getChildByTag(DonateCell::kIconTag), nullptr) << "the units given";
    EXPECT_EQ(requestsTo("/fortress/log"), 1);
    EXPECT_EQ(tab->getDefaultMenu()->getTouchPriority(), KXUIDonateLogLayer::kMenuPriority);

    home()->getChatView()->changeTab(1);
    home()->getChatView()->changeTab(2);
    EXPECT_EQ(requestsTo("/fortress/log"), 1) << "the network cache keeps the log";
    EXPECT_EQ(tab->getRowCount(), 2u);
}

TEST_F(DonateLogTest, ALogThatDoesNotParseShowsAnEmptyListAndIsAskedForAgain) {
    // The route has to be replaced before the tab opens, because opening it sends the request.
    m_game->server().store().addRoute("GET /fortress/log",
                                      [](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                                          return gameserver::jsonAnswer("{\"log\": [");
                                      });
    KXUIDonateLogLayer* tab = openLogTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getRowCount(), 0u);
    // Had the broken text been kept, the next active() could be served from the cache and the
    // count below would stay at 1.
    EXPECT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getDonateLog(), "") << "nothing is kept";
    tab->active();
    ASSERT_TRUE(stepUntil([tab] { return !tab->isRequestPending(); }, 400));
    EXPECT_EQ(requestsTo("/fortress/log"), 2);
    // Handed over without the server: the first record has text for a time and a negative count,
    // the second is a bare number.
    tab->loadTable(R"({"log": [{"content": {"userName": "%s%n", "time": "late", "typeId": 99, "count": -1}}, 5]})");
    EXPECT_EQ(tab->getRowCount(), 2u) << "rows of any kind are kept and shown empty";
    auto* odd = dynamic_cast<DonateCell*>(tab->getTable()->cellAtIndex(0));
    ASSERT_NE(odd, nullptr);
    // Used as a format string, this name would read arguments that do not exist.
    EXPECT_EQ(odd->getNameLabel()->getString(), "%s%n") << "a name is shown as given";
    EXPECT_NE(tab->getTable()->cellAtIndex(1), nullptr);
}

}  // namespace
