// The two donation popups on the home screen of a local game server: the unit grid, the amount box's veto, the
// donation itself and every way the server may answer it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeServerFixture.h"
#include "PlayerStore.h"
#include "UILayer/Guild/KXUIDonateLayer.h"
#include "UILayer/Guild/KXUIDonateRequestLayer.h"
#include "UILayer/Guild/KXUIDonateSecondLayer.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetworkCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXMenu.h"

namespace {

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

class DonateTest : public servertest::HomeServerFixture {
protected:
    DonateTest() : HomeServerFixture(0.05f) {}

    // The donated unit is one no barracks trains, so its count only changes by donations; both sides own 10.
    static constexpr int kUnit = 4;

    // The unit is added on both sides, to the server's stored player and to the game's own status.
    // With one side missing, either the server would have nothing to move or the popup would see
    // no unit to give.
    void SetUp() override {
        HomeServerFixture::SetUp();
        enterHome();
        m_game->server().store().withPlayer("u1", [](gameserver::PlayerState& player) {
            // The type is stored as text and the count as a number, and the new entry goes to the
            // end of the list, where a test below looks for it.
            rapidjson::Value unit(rapidjson::kObjectType);
            unit.AddMember("type_id", "4", player.allocator());
            unit.AddMember("count", 10, player.allocator());
            player.user()["units"].PushBack(unit, player.allocator());
        });
        status()->setCharacter(kUnit, 10);
    }

    int requestsTo(const std::string& path) const {
        int count = 0;
        // Adds 1 for each received request whose path is exactly the same; a longer path that
        // starts with it does not count.
        for (const auto& request : m_game->server().receivedRequests()) count += request.path == path;
        return count;
    }
    // The amount popup over the unit popup, as the forum's Donate button and a unit choice open them.
    KXUIDonateSecondLayer* openAmount(const std::string& target, int unitType, int space) {
        // The popup is pushed before the choice is made, because the choice opens the amount popup
        // on top of it. Null comes back if a popup or the unit's button is missing.
        KXUIDonateLayer* units = KXUIDonateLayer::create(target, space);
        if (!units) return nullptr;
        home()->getUIManager()->pushUILayer(units, false);
        auto* item = dynamic_cast<engine::MenuItem*>(units->getUnitMenu()->getChildByTag(unitType));
        if (!item) return nullptr;
        // Called directly and not by a touch, so a unit whose button is disabled, because none is
        // owned, can be chosen as well.
        units->pushChoice(item);
        return dynamic_cast<KXUIDonateSecondLayer*>(top());
    }
    // The popup's donation, once the answer is in.
    bool donate(KXUIDonateSecondLayer* amount, int count) {
        while (amount->getAmountBox()->getIntValue() < count) amount->getAmountBox()->stepUp();
        // The answer clears every panel, which would destroy the popup while the wait below still
        // asks it whether a request is pending. The extra reference keeps it alive until then.
        amount->retain();
        amount->pushDonate(nullptr);
        // False means that no answer came within 400 steps.
        const bool answered = stepUntil([amount] { return !amount->isRequestPending(); }, 400);
        amount->release();
        return answered;
    }
    // Replaces the server's donation route for the rest of the test. The handler runs after this
    // function has returned, so it captures body and status by value.
    void answerDonationsWith(const std::string& body, int status) {
        m_game->server().store().addRoute("POST /fortress/send",
                                          [body, status](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                                              return gameserver::jsonAnswer(body, status);
                                          });
    }
};

TEST_F(DonateTest, TheGridHoldsEveryUnitInSevenColumnsAndDisablesTheUnitsNotOwned) {
    KXUIDonateLayer* units = KXUIDonateLayer::create("mate-1", 15);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->getUnitTypes().size(), 13u);
    // The units lie in two rows: 13 / 2 rounded up gives 7 columns, and 10 gives 5.
    EXPECT_EQ(units->getColumns(), 7);
    EXPECT_EQ(KXUIDonateLayer::columnsFor(10), 5);
    EXPECT_EQ(units->getUnitTypes().front(), 1);
    EXPECT_TRUE(units->getScrollView()->isTouchEnabled()) << "more than ten units scroll";
    for (int type : units->getUnitTypes()) {
        // Buttons are tagged with their unit type, which is also how openAmount finds them.
        auto* item = dynamic_cast<engine::MenuItem*>(units->getUnitMenu()->getChildByTag(type));
        ASSERT_NE(item, nullptr) << type;
        EXPECT_EQ(item->isEnabled(), status()->getCharacterCount(type) > 0) << type;
    }
    // Without elixir the elixir-trained units join the later group, in type order.
    EXPECT_EQ(units->getUnitTypes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_NE(KXUIDonateRequestLayer::create(), nullptr);
}

TEST_F(DonateTest, TheAmountBoxOffersZeroToOneAboveTheLimitAndVetoesInItsOrder) {
    status()->setCharacter(1, 10);
    status()->setCharacter(4, 3);
    struct Case {
        int unitType;
        int space;
        int value;
        bool accepted;
        const char* toast;
    };
    // A value of 0 and more units than are owned are refused silently. A value over the limit of 5
    // or over the target's free space is refused with a toast: 6 against the limit, and 4 units of
    // type 1 against a space of 3.
    const Case cases[] = {
        {1, 20, 0, false, nullptr},
        {1, 20, 5, true, nullptr},
        {1, 20, 6, false, "UI_DONATE_CONTENT_EXCEEDED"},
        {4, 20, 4, false, nullptr},  // more than owned
        {1, 3, 4, false, "UI_DONATE_CONTENT_FRIENDFORTRESSCAP_EXCEDDED"},
        {3, 10, 1, false, nullptr},  // none owned
    };
    for (const Case& c : cases) {
        KXUIDonateSecondLayer* amount = openAmount("mate-1", c.unitType, c.space);
        ASSERT_NE(amount, nullptr) << c.unitType;
        EXPECT_EQ(amount->getAmountBox()->getIntValue(), 1);
        // Drops a toast left from before, so the one read below belongs to this call.
        takeToast();
        // The veto is asked directly, so a value can be checked without stepping the box there.
        EXPECT_EQ(amount->selectBoxIntValueChanged(amount->getAmountBox(), c.value), c.accepted) << c.value;
        EXPECT_EQ(takeToast(), c.toast ? text(c.toast) : std::string()) << c.value;
        home()->getUIManager()->clearUI(false);
    }
    KXUIDonateSecondLayer* amount = openAmount("mate-1", 1, 20);
    // The box starts at 1, so four steps reach 5 and the fifth asks for 6. As 6 is in the range,
    // the veto answers with its toast; had the range ended at 5, the step would have wrapped to 0.
    for (int i = 0; i < 5; ++i) amount->getAmountBox()->stepUp();
    EXPECT_EQ(amount->getAmountBox()->getIntValue(), 5) << "the box stops where the limit refuses";
}

TEST_F(DonateTest, TooLittleRoomIsToldBeforeAnyRequestAlsoForTheStartValue) {
    KXUIDonateSecondLayer* amount = openAmount("mate-1", 3, 4);  // one unit takes 5
    ASSERT_NE(amount, nullptr);
    // Units are given after the popup is open, so that the lack of space is the one reason left to
    // refuse.
    status()->setCharacter(3, 2);
    // The start value 1 never went through the box's veto, so the donate button has to check the
    // space itself: 5 needed, 4 free.
    amount->pushDonate(nullptr);
    // One step gives a wrongly sent request the chance to go out before the count is taken.
    step();
    EXPECT_EQ(takeToast(), text("UI_DONATE_CONTENT_FRIENDFORTRESSCAP_EXCEDDED"));
    EXPECT_EQ(requestsTo("/fortress/send"), 0);
    EXPECT_EQ(top(), amount) << "the popup stays open";
}

TEST_F(DonateTest, ADonationMovesTheUnitsAndRaisesThePointsOnTheServerAndTheScreen) {
    const int units = status()->getCharacterCount(kUnit);
    const int points = status()->getLotteryPoint();
    ASSERT_GE(units, 3);
    KXUIDonateSecondLayer* amount = openAmount("mate-1", kUnit, 15);
    ASSERT_NE(amount, nullptr);
    // The box starts at 1, so this takes two steps up. The amount has to be one the veto accepts,
    // because the helper's loop goes on until the box reaches it.
    ASSERT_TRUE(donate(amount, 3));
    EXPECT_EQ(status()->getCharacterCount(kUnit), units - 3);
    // Three units of this type bring 6 points, 2 for each, and the toast names the same sum.
    EXPECT_EQ(status()->getLotteryPoint(), points + 6);
    EXPECT_EQ(takeToast(), KXLocalizedString::replaceWithNumber(text("UI_STREAM_CONTENT_DONATEREWARDPOINT"), 6));
    EXPECT_EQ(home()->getUIManager()->size(), 0u) << "every panel cleared";
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    // 3 of the limit of 5 are used up, so 2 more fit and 3 do not.
    EXPECT_TRUE(cache->isAbleDonate("mate-1", 2));
    EXPECT_FALSE(cache->isAbleDonate("mate-1", 3)) << "the guild's limit counts what was given";
    m_game->server().store().withPlayer("u1", [&](gameserver::PlayerState& player) {
        EXPECT_EQ(player.amount("soul"), points + 6);
        const auto& army = player.user()["units"];
        // The last entry is the unit that SetUp appended.
        EXPECT_EQ(army[army.Size() - 1]["count"].GetInt64(), units - 3);
    });

    // The server keeps what this player gave: past the limit it refuses, whatever the screen believes.
    KXNetwork::sharedNetrork()->getNetworkCache()->isAbleDonate("mate-1", 0, 1);
    ASSERT_TRUE(donate(openAmount("mate-1", kUnit, 15), 3));
    EXPECT_EQ(takeToast(), text("UI_DONATE_CONTENT_EXCEEDED"));
    EXPECT_EQ(status()->getCharacterCount(kUnit), units - 3) << "a refusal moves no units";
}

TEST_F(DonateTest, EachRefusalShowsItsToastAndClearsEveryPanel) {
    struct Case {
        const char* target;
        int space;
        const char* word;  // the server's own answer when null
        const char* toast;
    };
    // The cases without a word must come first: once answerDonationsWith has replaced the route,
    // the server's own answers are gone for the rest of the test. A word the game does not know
    // shows no toast but still closes the panels.
    const Case cases[] = {
        {"rival-7", 20, nullptr, "UI_STREAM_CONTENT_DONATENOTSAMEGUILD"},
        {"mate-2", 20, nullptr, "UI_DONATE_CONTENT_FRIENDFORTRESSCAP_EXCEDDED"},
        {"mate-1", 20, "DonateLimitExceeded", "UI_DONATE_CONTENT_EXCEEDED"},
        {"mate-1", 20, "SomethingElse", nullptr},
    };
    const int units = status()->getCharacterCount(kUnit);
    for (const Case& c : cases) {
        if (c.word) answerDonationsWith(std::string("{\"status\":\"") + c.word + "\"}", 403);
        KXUIDonateSecondLayer* amount = openAmount(c.target, kUnit, c.space);
        ASSERT_NE(amount, nullptr);
        takeToast();
        ASSERT_TRUE(donate(amount, 2)) << c.target;
        EXPECT_EQ(takeToast(), c.toast ? text(c.toast) : std::string()) << c.target;
        EXPECT_EQ(home()->getUIManager()->size(), 0u) << c.target;
        // Units are taken off when the donation succeeds, so a refusal has nothing to give back.
        EXPECT_EQ(status()->getCharacterCount(kUnit), units) << c.target;
    }
}

TEST_F(DonateTest, TheRewardLineFollowsTheAnswersPointsAndABrokenAnswerKeepsTheUnits) {
    struct Case {
        std::string body;
        int pointsGained;
        int unitsLeft;  // of the 2 given
        std::string toast;
    };
    const int points = status()->getLotteryPoint();
    const int units = status()->getCharacterCount(kUnit);
    // Six characters are enough to recognise this message, and the comparison below is cut to the
    // same length, so whatever follows them may vary.
    const std::string oneLiner = text("UI_NET_ERROR_CONTENT_ONELINER").substr(0, 6);
    // Equal points before and after mean nothing was gained. At 99999 the line says the points are
    // full, at 500 that the day's are, and a missing userSoul is treated like the latter. The
    // fourth body breaks off in the middle, so it cannot be parsed and no units are taken.
    const Case cases[] = {
        {R"({"userSoul": 99999, "userBeforeSoul": 99999})", 0, 2, text("UI_STREAM_CONTENT_DONATEREWARDPOINTFULL")},
        {R"({"userSoul": 500, "userBeforeSoul": 500})", 0, 2, text("UI_STREAM_CONTENT_DONATEREWARDPOINTDAILYFULL")},
        {R"({"userBeforeSoul": 10, "xp": "lots"})", 0, 2, text("UI_STREAM_CONTENT_DONATEREWARDPOINTDAILYFULL")},
        {R"({"userSoul": 7,)", 0, 0, oneLiner},
    };
    // The status is not reset between the cases, so the units given add up: 10 becomes 8, 6 and 4,
    // and stays at 4 after the broken answer.
    int given = 0;
    for (const Case& c : cases) {
        answerDonationsWith(c.body, 200);
        // The last argument has to differ in each round to make the count start over; it runs 100,
        // 102, 104, 106. Without that the third gift of 2 would bring the count to 6, over the
        // limit of 5.
        KXNetwork::sharedNetrork()->getNetworkCache()->isAbleDonate("mate-1", 0, 100 + given);
        KXUIDonateSecondLayer* amount = openAmount("mate-1", kUnit, 20);
        ASSERT_NE(amount, nullptr);
        ASSERT_TRUE(donate(amount, 2)) << c.body;
        given += c.unitsLeft;
        // The points grow by the difference between the two values in the answer. Copying userSoul
        // would turn them into 99999 in the first case.
        EXPECT_EQ(status()->getLotteryPoint(), points) << c.body;
        EXPECT_EQ(status()->getCharacterCount(kUnit), units - given) << c.body;
        // Compares as many characters as are expected, so the full texts and the six-letter start
        // can share one check.
        EXPECT_EQ(takeToast().substr(0, c.toast.size()), c.toast) << c.body;
        // The next case starts from an empty panel stack, whichever way this answer left it.
        home()->getUIManager()->clearUI(false);
    }
}

}  // namespace
