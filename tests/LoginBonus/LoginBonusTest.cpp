// The login bonus: the login answer as the manager reads it, then the view on the home screen of a local game
// server, chosen by real touches, opened by the server and revealed on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "LoginBonus/LoginBonusManager.h"
#include "LoginBonus/LoginBonusTreasure.h"
#include "LoginBonus/LoginBonusView.h"
#include "LoginBonus/LoginRewardNode.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Random.h"
#include "engine/base/Values.h"
#include "engine/core/GLView.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "fakejni/FakeHost.h"

namespace {

// One manager serves the whole process, so whoever sets login data here clears it afterwards with
// setData(nullptr).
LoginBonusManager* bonus() {
    return LoginBonusManager::Instance();
}

void setLogin(const std::string& json) {
    bonus()->setData(KXJson::parseJsonToDictionary(json));
}

// Builds boxes b1 to b9 with amounts 10 to 90 and no campaign. For i = 3 the entry has id "b3" and
// amount 30.
std::string nineBoxes(int keyCount) {
    std::string boxes;
    for (int i = 1; i <= 9; ++i) {
        if (!boxes.empty()) boxes += ",";
        boxes += R"({"id":"b)" + std::to_string(i) + R"(","itemTypeId":2,"itemAmount":)" + std::to_string(i * 10) + "}";
    }
    return R"({"treasureBox":{"keyCount":)" + std::to_string(keyCount) + R"(,"boxes":[)" + boxes + "]}}";
}

// The single box is there because a campaign alone does not make the bonus available. The items
// are pasted in as raw JSON, so a test can pass an empty list.
std::string campaign(int days, const char* items, long long started = 1767225600, long long finished = 1798761600) {
    return R"({"treasureBox":{"keyCount":1,"boxes":[{"id":"b1","itemTypeId":2,"itemAmount":5}]},
              "loginCampaign":{"title":"T","description":"D","startedAt":)" +
           std::to_string(started) + R"(,"finishedAt":)" + std::to_string(finished) + R"(,"days":)" +
           std::to_string(days) + R"(,"items":)" + items + "}}";
}

// Day 7 comes first and days 4 and 6 are missing, so sorting shows, and the highest day, 7,
// differs from the number of rewards, 5.
constexpr const char* kSevenDays = R"([{"day":7,"itemTypeId":3,"itemAmount":10},{"day":1,"itemTypeId":2,"itemAmount":1},
    {"day":2,"itemTypeId":2,"itemAmount":2},{"day":3,"itemTypeId":2,"itemAmount":3},
    {"day":5,"itemTypeId":4,"itemAmount":5}])";

TEST(LoginBonusData, KeysMarkersBoxesAndTheCampaignComeFromTheLoginAnswer) {
    // The marker follows the sent count from 1 to 3. The values outside that range, 0 and 5, both
    // give 1, while rawKeyCount keeps them as sent.
    const struct {
        int sent;
        int marker;
    } keys[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 1}};
    for (const auto& c : keys) {
        setLogin(nineBoxes(c.sent));
        EXPECT_EQ(bonus()->getData().keyCount, c.marker) << c.sent;
        EXPECT_EQ(bonus()->getData().rawKeyCount, c.sent) << "the raw count says how many boxes open";
    }

    // Nine days are sent but the last reward is on day 7, so days becomes 7.
    setLogin(campaign(9, kSevenDays));
    const LoginBonusData& cut = bonus()->getData();
    EXPECT_EQ(cut.maxDay, 7);
    EXPECT_EQ(cut.days, 7) << "days never pass the highest reward day";
    std::vector<int> days;
    for (const KXGiftInfo& reward : cut.campaignRewards) days.push_back(reward.getDay());
    EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 5, 7}));
    EXPECT_TRUE(cut.hasSpecialLoginBonus());

    setLogin(campaign(3, "[]"));
    EXPECT_FALSE(bonus()->getData().hasSpecialLoginBonus()) << "a campaign without items is not read";
    EXPECT_TRUE(bonus()->getData().campaignRewards.empty());

    // Wrong kinds count as absent; a campaign without boxes never opens the view.
    setLogin(R"({"treasureBox":[1,2],"loginCampaign":{"items":[{"day":1,"itemTypeId":2}],"days":1,
                 "startedAt":1,"finishedAt":2}})");
    // The campaign here has an item, a day and both times. What blocks the bonus is that
    // treasureBox is an array instead of an object.
    EXPECT_FALSE(bonus()->canGetLoginBonus());
    // Three faults in one answer: a key count that is text falls back to 1, the item type "x"
    // falls back to 0 while its box stays, and the bare 4 is dropped.
    setLogin(R"({"treasureBox":{"keyCount":"three","boxes":[{"id":"b","itemTypeId":"x","itemAmount":7}, 4]}})");
    ASSERT_TRUE(bonus()->canGetLoginBonus());
    EXPECT_EQ(bonus()->getData().keyCount, 1);
    EXPECT_EQ(bonus()->getData().boxes.size(), 1u) << "an entry that is no object is skipped";
    EXPECT_EQ(bonus()->getData().boxes[0].getItemType(), 0) << "a field of the wrong type takes its default";
    bonus()->setData(nullptr);
    EXPECT_FALSE(bonus()->canGetLoginBonus());
}

TEST(LoginBonusData, EveryLookShufflesTheBoxesAgainWithTheSeededGenerator) {
    setLogin(nineBoxes(1));
    // Each call of order looks at the data once, in the head of the loop, and so causes exactly
    // one shuffle.
    auto order = [] {
        std::vector<std::string> ids;
        for (const KXGiftInfo& box : bonus()->getData().boxes) ids.push_back(box.getId());
        return ids;
    };
    engine::Random::seed(11);
    const std::vector<std::string> first = order();
    const std::vector<std::string> second = order();
    // Setting the login again makes the second run start from the same list, whatever the earlier
    // looks did to it. The seed alone would not be enough to repeat the order.
    setLogin(nineBoxes(1));
    engine::Random::seed(11);
    EXPECT_EQ(order(), first) << "the same seed, the same order";
    EXPECT_NE(first, second);
    // Sorted ids show that a shuffle neither loses nor doubles a box.
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"}));
    bonus()->setData(nullptr);
    // Later tests should not go on with the fixed sequence.
    engine::Random::unseed();
}

// ---- The view on the home screen ---------------------------------------------------------------------------

std::string scenario(const char* name) {
    return std::string(EMBERFALL_GAMESERVER_SCENARIOS) + "/" + name;
}

std::string fixtureFile(const char* name) {
    return std::string(EMBERFALL_FIXTURES_DIR) + "/loginbonus/" + name;
}

class LoginBonusViewTest : public servertest::HomeServerFixture {
protected:
    // The 0.05 given to the base is the frame length that wait and the timing loop further down
    // count with, so these numbers have to change together.
    explicit LoginBonusViewTest(std::vector<std::string> extra = {})
        : HomeServerFixture(0.05f, withScenario(std::move(extra))) {}

    // Has to be static, because it runs for the base class argument, before the fixture's own part
    // exists. The login scenario goes to the front and the extra files keep their order behind it.
    static std::vector<std::string> withScenario(std::vector<std::string> extra) {
        extra.insert(extra.begin(), scenario("login-bonus.json"));
        return extra;
    }
    // The last recorded body is taken as the login answer, so no other request may be answered
    // between the base SetUp and that line. The seed makes the order of the boxes repeatable.
    void SetUp() override {
        HomeServerFixture::SetUp();
        servertest::markInGameTutorialsSeen();
        engine::Random::seed(5);
        // The title hands the login answer over; this install logged in through the road itself.
        setLogin(m_answers->bodies.back());
    }
    void TearDown() override {
        bonus()->setData(nullptr);
        engine::Random::unseed();
        HomeServerFixture::TearDown();
    }

    // Null as soon as another layer lies on top, for example the campaign's popup. Tests that go
    // on through a popup keep the pointer from openBonus instead.
    static LoginBonusView* view() { return dynamic_cast<LoginBonusView*>(top()); }
    // The home scene from the title; the popups before the login bonus in its chain are closed.
    LoginBonusView* openBonus() {
        // The condition acts as well as waits. Once the home scene is loaded, each round either
        // finds the bonus, closes the popup in front of it, or calls endLoadData to bring on the
        // next one. If the bonus never shows, the result is null, which the tests assert against.
        director()->replaceScene(KXMainGameLayer::createSceneFromOpening());
        const bool shown = stepUntil([] {
            if (!home() || !home()->isLoaded()) return false;
            if (view()) return true;
            // Some popups end the chain when they close; the next home-screen step goes on with it.
            if (top()) {
                home()->getUIManager()->popUILayer(false);
            } else {
                home()->endLoadData();
            }
            return false;
        });
        return shown ? view() : nullptr;
    }
    static void wait(double seconds) {
        // The tolerance keeps a sum that falls just short from costing one more frame: wait(0.4)
        // makes eight steps.
        for (double passed = 0.0; passed < seconds - 1e-6; passed += 0.05) step();
    }
    // Takes the begin, move or end handler of the view as a member pointer. The touch id stays 1
    // in all three, so the calls make up one touch. Scene points count y from the bottom and
    // touches from the top, so a y of 100 is sent as 620.
    static void send(void (engine::GLView::*entry)(int, const int[], const float[], const float[]),
                     const engine::Point& at) {
        const float xs[] = {at.x};
        const float ys[] = {720.0f - at.y};
        const int ids[] = {1};
        (director()->getOpenGLView()->*entry)(1, ids, xs, ys);
    }
    static engine::Point centreOf(LoginBonusTreasure* box) {
        const engine::Size& size = box->getContentSize();
        return box->convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f));
    }
    // Needs the bonus view on top, since both the box and its place come from view(). The step
    // afterwards gives the game one frame to react.
    static void tapBox(int index) {
        const engine::Point at = centreOf(view()->getBox(index));
        send(&engine::GLView::handleTouchesBegin, at);
        send(&engine::GLView::handleTouchesEnd, at);
        step();
    }
    // Past the opening timeline and the campaign's popup, to the boxes taking touches.
    void toTheBoxes() {
        // The waits cover the opening timeline, the arrival of the popup and the return of
        // touches. Login data without a campaign brings no popup, which is why its absence is
        // accepted.
        wait(0.4);
        wait(0.7);
        if (auto* popup = dynamic_cast<KXMessageLayer*>(top())) popup->onOK(nullptr);
        wait(0.4);
        // A failed assertion ends only this helper, and the calling test carries on.
        ASSERT_TRUE(view()->isTouchEnabled());
    }
    // The boxes are shuffled, so an id has to be looked up in the view's own data; asking the
    // manager again would shuffle once more. An unknown id gives -1, which callers hand straight
    // on as an index, so they may only name boxes of the scenario.
    int slotOf(const std::string& id) const {
        const std::vector<KXGiftInfo>& boxes = view()->getData().boxes;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].getId() == id) return static_cast<int>(i);
        }
        return -1;
    }

    fakejni::FakeHost m_host;
};

TEST_F(LoginBonusViewTest, TheCampaignShowsItsCountBarAndPageThenTheRewardOfTheDay) {
    LoginBonusView* shown = openBonus();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getProgressCount()->getString(), "03/07");
    // The count already reads 3 of 7, but the bar starts at 2 of 7, about 28.6 percent, and then
    // moves to 3 of 7, about 42.9.
    EXPECT_NEAR(shown->getProgressBar()->getPercentage(), 200.0f / 7.0f, 0.01f) << "the state before today";
    EXPECT_EQ(shown->getPage(), 3) << "the first reward after the days logged in";
    EXPECT_EQ(shown->getScrollView()->getContainer()->getChildrenCount(), 5u);

    wait(0.4);  // the opening timeline
    wait(0.5);
    EXPECT_NEAR(shown->getProgressBar()->getPercentage(), 300.0f / 7.0f, 0.01f) << "today's step, in 0.5 s";
    auto* popup = dynamic_cast<KXMessageLayer*>(top());
    ASSERT_NE(popup, nullptr) << "the reward of the day shows after 0.6 s";
    EXPECT_EQ(popup->getTitle()->getString(), "Spring login campaign");
    EXPECT_FALSE(shown->isTouchEnabled()) << "the boxes wait for the popup";
    popup->onOK(nullptr);
    step();
    EXPECT_TRUE(shown->isTouchEnabled());
    EXPECT_EQ(shown->getSelectableLabel()->getString(),
              KXLocalizedString::replaceWithCount(KXLocalizedString::get("UI_LOGINBONUS_SELECT_COUNT"), 3));

    // Nine days are cut to 7, so no reward lies ahead. The five rewards have pages 0 to 4, which
    // makes 4 the last.
    setLogin(campaign(9, kSevenDays));
    shown->setData();
    EXPECT_EQ(shown->getProgressCount()->getString(), "07/07");
    EXPECT_EQ(shown->getPage(), 4) << "the last page";
}

TEST_F(LoginBonusViewTest, BoxesAreChosenByTouchesUpToTheKeysTheOldestGivingWay) {
    // Set before the view opens, so that it starts with two keys and no campaign popup.
    setLogin(nineBoxes(2));
    ASSERT_NE(openBonus(), nullptr);
    toTheBoxes();
    engine::MenuItem* get = view()->getTreasureMenuItem();
    ASSERT_NE(get, nullptr);
    tapBox(0);
    EXPECT_FALSE(get->isEnabled());
    tapBox(1);
    EXPECT_TRUE(get->isEnabled()) << "exactly as many boxes as keys";
    // With two keys the queue goes from {0, 1} to {1, 2}: box 0, chosen first, drops out.
    tapBox(2);
    EXPECT_EQ(view()->getSelectedQueue(), (std::deque<int>{1, 2})) << "the oldest choice gives way";
    EXPECT_FALSE(view()->getBox(0)->isSelected());
    tapBox(2);
    EXPECT_EQ(view()->getSelectedQueue(), std::deque<int>{1}) << "touching a chosen box unchooses it";
    EXPECT_FALSE(get->isEnabled());

    // A touch that ends off the grid chooses nothing.
    send(&engine::GLView::handleTouchesBegin, centreOf(view()->getBox(4)));
    // The touch starts on box 4 but is moved away before it ends, so the end position decides.
    send(&engine::GLView::handleTouchesMove, engine::Point(100.0f, 100.0f));
    send(&engine::GLView::handleTouchesEnd, engine::Point(100.0f, 100.0f));
    step();
    EXPECT_EQ(view()->getSelectedQueue(), std::deque<int>{1});
    // Called directly, because the disabled button would not pass a touch on. The method itself
    // has to hold back the request while one of the two keys is unused.
    view()->getTreasure(nullptr);
    EXPECT_TRUE(m_game->server().receivedBodies("POST", "/treasure_box/open").empty()) << "one key is still unused";
}

TEST_F(LoginBonusViewTest, TheChosenBoxesOpenGrantTheirGiftsAndTheOthersTurnGreyOneByOne) {
    LoginBonusView* shown = openBonus();
    ASSERT_NE(shown, nullptr);
    toTheBoxes();
    // Coins, elixir and cards are noted before the opening, so the checks below compare
    // differences and do not depend on what the player owned.
    const int coins = status()->getCoin();
    const int elixir = status()->getResource(KXResourceData::kElixir);
    const int cards = home()->getCardController().getCardManager().getStaticCardListSize();
    const std::vector<int> chosen = {slotOf("box-6"), slotOf("box-1"), slotOf("box-5")};
    for (int slot : chosen) tapBox(slot);
    shown->getTreasure(nullptr);
    ASSERT_TRUE(stepUntil([] { return !bonus()->canGetLoginBonus(); }, 400)) << "the open answer uses the bonus up";

    // The request lists the ids in slot order and not in the order of the touches, so the expected
    // body is built from a sorted copy.
    std::vector<int> inBoxOrder = chosen;
    std::sort(inBoxOrder.begin(), inBoxOrder.end());
    std::string ids;
    for (int slot : inBoxOrder)
        ids += std::string(ids.empty() ? "" : ",") + "\"" + shown->getData().boxes[slot].getId() + "\"";
    EXPECT_EQ(m_game->server().receivedBodies("POST", "/treasure_box/open"),
              std::vector<std::string>{"{\"ids\":[" + ids + "]}"});
    EXPECT_EQ(status()->getCoin(), coins + 500);
    EXPECT_EQ(status()->getResource(KXResourceData::kElixir), elixir) << "elixir arrives with the next user data";
    EXPECT_EQ(home()->getCardController().getCardManager().getStaticCardListSize(), cards + 2);
    for (int slot : chosen) EXPECT_TRUE(shown->getBox(slot)->isOpened());

    std::map<int, double> greyAt;
    double clock = 0.0;
    KXMessageLayer* result = nullptr;
    double resultAt = 0.0;
    // Time counts from the frame in which the answer was taken in. For each box only the first
    // grey frame is kept, and the loop stops at the result popup or after 4 seconds.
    while (clock < 4.0 && !result) {
        step();
        clock += 0.05;
        for (int slot = 0; slot < LoginBonusView::kBoxCount; ++slot) {
            if (shown->getBox(slot)->isGray() && !greyAt.count(slot)) greyAt[slot] = clock;
        }
        if ((result = dynamic_cast<KXMessageLayer*>(top()))) resultAt = clock;
    }
    std::vector<double> times;
    for (const auto& [slot, at] : greyAt) times.push_back(at);
    std::sort(times.begin(), times.end());
    ASSERT_EQ(times.size(), 6u);
    // Six boxes remain after the three chosen ones, turning grey 0.2 seconds apart from 1.5 on.
    // The tolerance of 0.06 allows one frame of 0.05. The times are sorted because the order among
    // the slots is not part of the check.
    const double expected[] = {1.5, 1.7, 1.9, 2.1, 2.3, 2.5};
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 0.06) << i;
    for (int slot : chosen) EXPECT_FALSE(greyAt.count(slot));
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(resultAt, 3.2, 0.06);
    // Finds the lowest slot that was not chosen: with 0, 1 and 4 chosen it stops at 2.
    int grey = 0;
    while (std::find(chosen.begin(), chosen.end(), grey) != chosen.end()) ++grey;
    EXPECT_EQ(shown->getBox(grey)->getTreasureSprite()->getShaderProgram(), LoginBonusTreasure::grayProgram())
        << "the grey boxes are drawn with the luminance program";

    result->onOK(nullptr);
    ASSERT_TRUE(stepUntil([] { return !view() && !top(); }, 400)) << "the result's OK closes the view";
}

// A failed or broken open answer grants nothing and keeps the bonus for the next home screen.
struct Refusal {
    // The name of a file in the loginbonus fixtures, loaded behind the login scenario.
    const char* answers;
    bool alert;  // the home screen's network alert; else the one-line toast with the support code
};

// Walks the tree depth first, a parent before its children. The node must not be null, so the
// caller checks the toast first.
void collectLabels(const engine::Node* node, std::vector<std::string>& texts) {
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) collectLabels(child, texts);
}

class LoginBonusRefusal : public LoginBonusViewTest, public ::testing::WithParamInterface<Refusal> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already be
    // used here.
    LoginBonusRefusal() : LoginBonusViewTest({fixtureFile(GetParam().answers)}) {}
};

TEST_P(LoginBonusRefusal, ShowsWhyGrantsNothingAndKeepsTheBonus) {
    LoginBonusView* shown = openBonus();
    ASSERT_NE(shown, nullptr);
    toTheBoxes();
    const int coins = status()->getCoin();
    // Three boxes for three keys; with fewer, no request would go out and the wait below would run
    // to its end.
    for (const char* id : {"box-1", "box-2", "box-7"}) tapBox(slotOf(id));
    view()->getTreasure(nullptr);
    ASSERT_TRUE(stepUntil([this] { return served("/treasure_box/open"); }, 400));
    // Waits for either kind of message and ignores the outcome, since the branches below check for
    // the one that belongs to the parameter.
    stepUntil([] { return dynamic_cast<KXMessageLayer*>(top()) || scene()->getChildByTag(KXRootScene::kToastTag); },
              200);
    if (GetParam().alert) {
        auto* alert = dynamic_cast<KXMessageLayer*>(top());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getTitle()->getString(), KXLocalizedString::get("UI_NET_ERROR_TITLE"));
    } else {
        std::vector<std::string> texts;
        if (engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag)) collectLabels(toast, texts);
        const std::string oneLiner = KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER");
        // The text has a placeholder for the code, so only the part before it is compared,
        // followed by "ERR-". Calling rfind with position 0 tests whether the label starts that
        // way.
        const std::string prefix = oneLiner.substr(0, oneLiner.find("<name>"));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].rfind(prefix + "ERR-", 0), 0u) << texts[0];
    }
    // Longer than the 3.2 seconds after which a successful opening shows its result, so a late
    // grant would be noticed.
    wait(4.0);
    EXPECT_TRUE(bonus()->canGetLoginBonus());
    EXPECT_EQ(status()->getCoin(), coins);
}

// The refused answer leads to the alert, the broken one to the toast.
INSTANTIATE_TEST_SUITE_P(Answers, LoginBonusRefusal,
                         ::testing::Values(Refusal{"open-refused.json", true}, Refusal{"open-broken.json", false}));

}  // namespace
