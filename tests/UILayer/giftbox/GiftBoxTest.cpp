// The gift box and the campaign codes that fill it, on the home screen of a local game server: the server keeps
// the player's gifts, a redeemed code adds one, a received one leaves the list, and its totals are the player's.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Card/View/CardView.h"
#include "Hero/HeroDataManager.h"
#include "HomeServerFixture.h"
#include "UILayer/KXUIGiftBoxLayer.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "engine/ui/Label.h"
#include "fakejni/FakeHost.h"
#include "shell/KXEditBox.h"
#include "shell/KXSerialCodeInputLayer.h"

namespace {

std::string fixtureFile(const char* name) {
    return std::string(EMBERFALL_FIXTURES_DIR) + "/giftbox/" + name;
}

std::string text(const char* key) {
    return KXLocalizedString::get(key);
}

// Appends in tree order, a parent before its children, and keeps each label's text apart, so
// callers can compare the whole list exactly.
void collectLabels(const engine::Node* node, std::vector<std::string>& texts) {
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) collectLabels(child, texts);
}

class GiftBoxTest : public servertest::HomeServerFixture {
protected:
    // The answer files are passed on to the home server; derived fixtures name theirs here. With
    // none given, the server answers from its own store.
    explicit GiftBoxTest(std::vector<std::string> answers = {}) : HomeServerFixture(0.05f, std::move(answers)) {}

    void SetUp() override {
        HomeServerFixture::SetUp();
        enterHome();
    }
    // The boxes and hero data go first, while the game they belong to still stands, and the base
    // comes last. The hero manager is shared by the whole process, so heroes left in it would leak
    // into the next test.
    void TearDown() override {
        for (KXUIGiftBoxLayer* box : m_boxes) box->release();
        Tovin::HeroDataManager::Instance()->purgeData();
        HomeServerFixture::TearDown();
    }

    // The player's gifts on the server, replaced.
    void serverGifts(const std::string& json) {
        m_game->server().store().withPlayer("u1", [&](gameserver::PlayerState& player) {
            rapidjson::Document parsed;
            parsed.Parse(json.c_str());
            rapidjson::Value& gifts = player.family("gifts");
            // AddMember does not replace a member of the same name. Without this removal the
            // object would hold two "coupons".
            gifts.RemoveMember("coupons");
            // A deep copy into the player's own allocator: the parsed document frees its memory
            // when this callback ends, and values merely moved over would dangle.
            rapidjson::Value copy(parsed, player.familyAllocator());
            gifts.AddMember("coupons", copy, player.familyAllocator());
        });
    }
    long long serverAmount(const char* key) {
        long long amount = 0;
        m_game->server().store().withPlayer("u1",
                                            [&](gameserver::PlayerState& player) { amount = player.amount(key); });
        return amount;
    }
    // Counts from the start of the server, so to wait for a new request take the count first and
    // wait for it to grow.
    int requestsTo(const std::string& path) const {
        int count = 0;
        for (const auto& request : m_game->server().receivedRequests()) count += request.path == path;
        return count;
    }
    KXUIGiftBoxLayer* openGiftBox() {
        auto* box = dynamic_cast<KXUIGiftBoxLayer*>(Tovin::LayoutLoader::createNodeByLayoutName("GiftBoxView"));
        if (!box) return nullptr;
        // Kept past its closing, for the checks after it.
        box->retain();
        m_boxes.push_back(box);
        home()->getUIManager()->pushUILayer(box, false);
        // An earlier box may have fetched the list already, so the wait is for one more request,
        // not for any.
        const int lists = requestsTo("/coupon/list");
        stepUntil([&] { return requestsTo("/coupon/list") > lists; }, 400);
        // The wait above ends when the server has seen the request; these frames let the answer
        // arrive and fill the table.
        for (int frame = 0; frame < 5; ++frame) step();
        return box;
    }
    // Calls the table's callback directly, so the row needs a cell but no free spot on the screen.
    // A failed assertion leaves this helper only; the calling test goes on.
    void touchRow(KXUIGiftBoxLayer* box, unsigned int row) {
        engine::TableViewCell* cell = box->getTableView()->cellAtIndex(row);
        ASSERT_NE(cell, nullptr);
        box->tableCellTouched(box->getTableView(), cell);
    }
    // Presses OK on the popup on top; its title.
    std::string confirm() {
        KXMessageLayer* shown = popup();
        if (!shown) return "(no popup)";
        // Read before OK is pressed, since that can close the popup and take its title along. The
        // step after it lets a follow-up popup appear, so two calls in a row answer two questions.
        const std::string title = shown->getTitle()->getString();
        shown->onOK(nullptr);
        step();
        return title;
    }
    std::vector<std::string> toastTexts() {
        std::vector<std::string> texts;
        if (engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag)) collectLabels(toast, texts);
        return texts;
    }

    fakejni::FakeHost m_host;
    // Each box here holds one reference from openGiftBox, given back in TearDown.
    std::vector<KXUIGiftBoxLayer*> m_boxes;
};

TEST_F(GiftBoxTest, OnlyLiveGiftsAreListedAndAGiftPastTheStorageAsksTwiceThenTheServerTotalsCount) {
    // Server seconds: the server's clock is the real one.
    const long long future = static_cast<long long>(std::time(nullptr)) + 86400;
    // One usable gift among three that must be dropped: one expired, one without an id and one
    // whose type is text. The usable id holds an ampersand and a space, so it finds its gift on
    // the server only if the request encodes it.
    serverGifts(R"([{"id":"old","itemType":2,"amount":1,"endTime":1000},
                    {"itemType":2,"amount":7,"endTime":)" +
                std::to_string(future) + R"(},
                    {"id":"odd","itemType":"two","amount":7,"endTime":)" +
                std::to_string(future) + R"(},
                    {"id":"a&b c","itemType":2,"amount":5000,"endTime":)" +
                std::to_string(future) + R"(,"description":"For the camp"}])");
    // Leaves room for 3000 coins. The gift brings 5000, 2000 too many, which triggers the second
    // question.
    status()->setCoin(status()->getResourceLimit(KXResourceData::kCoin) - 3000);
    KXUIGiftBoxLayer* box = openGiftBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getGifts().size(), 1u) << "expired, id-less and oddly typed entries are left out";
    EXPECT_EQ(box->getGifts()[0].getId(), "a&b c");

    touchRow(box, 0);
    // A copy, because the list behind getGifts changes once the gift is received.
    KXGiftInfo gift = box->getGifts()[0];
    EXPECT_EQ(popup()->getText()->getString(), "For the camp");
    EXPECT_EQ(confirm(), gift.formatGiftMessage("UI_COUPON_TITLE_RECEIVE_WITH_NUM"));
    EXPECT_EQ(requestsTo("/coupon/use"), 0) << "the storage would overflow: asked first";
    EXPECT_EQ(confirm(), text("UI_COUPON_TITLE_EXCEED"));
    // The second OK has sent the request. The box closes itself when its list is empty, so reading
    // it here relies on the reference kept by openGiftBox.
    ASSERT_TRUE(stepUntil([&] { return box->getGifts().empty(); }, 400)) << "the server found the gift by its id";
    // Compared with the server's amount instead of a sum worked out here, because the client must
    // take over the total it is given and not add the 5000 itself.
    EXPECT_EQ(status()->getCoin(), serverAmount("coin")) << "the answer's total replaces the coins";
    EXPECT_FALSE(status()->hasCoupon()) << "the last gift clears the flag";
    EXPECT_EQ(home()->getMenuItemByTag(KXMainGameLayer::kMenuCoupon), nullptr) << "and the gift icon goes";
    EXPECT_EQ(dynamic_cast<KXUIGiftBoxLayer*>(top()), nullptr) << "the box closes itself";
}

TEST_F(GiftBoxTest, ACardGiftOverTheCardLimitIsRefusedBeforeAnyRequest) {
    KXUIGiftBoxLayer* box = openGiftBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getGifts().size(), 2u) << "the fixture player's two gifts";
    EXPECT_NE(dynamic_cast<CardView*>(box->getGifts()[1].getGiftImageNode()), nullptr) << "a card gift draws its card";
    // Sets the limit to the number of cards already held, so a single further card is one too
    // many.
    status()->setMaxCard(home()->getCardController().getCardManager().getStaticCardListSize());
    touchRow(box, 1);
    EXPECT_EQ(popup(), nullptr);
    // The refusal is a toast and no popup opens, so there is nothing to confirm and the gift stays
    // for the second attempt below.
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("UI_CARD_MAX_TITLE")});

    // With room again, the same row now goes through, which shows that the limit alone stopped it
    // before.
    status()->setMaxCard(80);
    const int cards = home()->getCardController().getCardManager().getStaticCardListSize();
    touchRow(box, 1);
    confirm();
    ASSERT_TRUE(stepUntil([&] { return box->getGifts().size() == 1u; }, 400));
    EXPECT_EQ(home()->getCardController().getCardManager().getStaticCardListSize(), cards + 1);
    EXPECT_EQ(dynamic_cast<KXUIGiftBoxLayer*>(top()), box) << "gifts remain: the box stays";
}

TEST_F(GiftBoxTest, ARedeemedCodeWaitsInTheGiftBoxAndReceivingItGivesTheServersTotals) {
    // Flag and icon are cleared first, so that their return further down can only come from the
    // redeemed code.
    status()->setHasCoupon(false);
    home()->updateCouponIcon();
    auto* panel = KXSerialCodeInputLayer::create();
    home()->getUIManager()->pushUILayer(panel, false);
    // The campaign id reaches the panel some frames after the push, so the code is entered only
    // once it is there.
    ASSERT_TRUE(stepUntil([&] { return !panel->getCampaignId().empty(); }, 400));
    const struct {
        const char* code;
        const char* toast;
    } refusals[] = {{"NO-SUCH-CODE", "UI_CODE_ERROR_NO_CODE"}};
    for (const auto& c : refusals) {
        panel->getEditBox()->setText(c.code);
        panel->finishNameInput(nullptr);
        ASSERT_TRUE(stepUntil([&] { return !toastTexts().empty(); }, 400));
        EXPECT_EQ(toastTexts(), std::vector<std::string>{text(c.toast)});
    }
    home()->getUIManager()->clearUI(false);
    panel = KXSerialCodeInputLayer::create();
    home()->getUIManager()->pushUILayer(panel, false);
    ASSERT_TRUE(stepUntil([&] { return !panel->getCampaignId().empty(); }, 400));
    panel->getEditBox()->setText("SPRING2027");
    panel->finishNameInput(nullptr);
    // The flag was false until now, so its change marks the accepted code.
    ASSERT_TRUE(stepUntil([] { return status()->hasCoupon(); }, 400));
    EXPECT_NE(home()->getMenuItemByTag(KXMainGameLayer::kMenuCoupon), nullptr) << "the gift icon shows";
    home()->getUIManager()->clearUI(false);

    KXUIGiftBoxLayer* box = openGiftBox();
    ASSERT_NE(box, nullptr);
    // The two gifts the player starts with and the redeemed one, which is added at the end as row
    // 2.
    ASSERT_EQ(box->getGifts().size(), 3u);
    EXPECT_EQ(box->getGifts()[2].getDescription(), "Spring campaign gems.");
    touchRow(box, 2);
    confirm();
    ASSERT_TRUE(stepUntil([&] { return box->getGifts().size() == 2u; }, 400));
    EXPECT_EQ(status()->getGem(), serverAmount("gem"));

    home()->getUIManager()->clearUI(false);
    panel = KXSerialCodeInputLayer::create();
    home()->getUIManager()->pushUILayer(panel, false);
    ASSERT_TRUE(stepUntil([&] { return !panel->getCampaignId().empty(); }, 400));
    // The gift from this code has been received and is off the list by now, yet the code stays
    // used, with another message than an unknown code gets.
    panel->getEditBox()->setText("SPRING2027");
    panel->finishNameInput(nullptr);
    ASSERT_TRUE(stepUntil([&] { return !toastTexts().empty(); }, 400));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{text("UI_CODE_ERROR_INVALID")}) << "a code works once";
}

// ---- Answers that are chosen for the test -------------------------------------------------------------------

class GiftBoxHeroTest : public GiftBoxTest {
protected:
    // The answer file gives the player a hero, "hero-1", which the gifts below duplicate.
    GiftBoxHeroTest() : GiftBoxTest({fixtureFile("hero-owned.json")}) {}
};

TEST_F(GiftBoxHeroTest, AHeroGiftOfAnOwnedHeroMergesOrConvertsAndAConvertFetchesTheListAgain) {
    // Server seconds: the server's clock is the real one.
    const long long future = static_cast<long long>(std::time(nullptr)) + 86400;
    const std::string hero = R"({"id":"h-gift","itemType":103,"heroTypeId":2001,"heroGrade":1,"heroGradeLimit":10,
                               "heroCampGrade":1,"amount":1,"endTime":)" +
                             std::to_string(future) + "}";
    // The same gift twice, one for each half of the test: the first is merged, the second
    // converted. They share an id, and receiving one must still leave the other listed.
    serverGifts("[" + hero + "," + hero + "]");
    KXUIGiftBoxLayer* box = openGiftBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getGifts().size(), 2u);
    // Without the owned hero the gift would not be a duplicate, and neither message would be due.
    ASSERT_NE(Tovin::HeroDataManager::Instance()->getHeroByUniqueId("hero-1"), nullptr);
    touchRow(box, 0);
    confirm();
    ASSERT_TRUE(stepUntil([&] { return box->getGifts().size() == 1u; }, 400));
    ASSERT_NE(popup(), nullptr) << "the merge message";
    confirm();

    // At the highest level cap a duplicate only turns into points.
    Tovin::HeroDataManager::Instance()->updateHero("hero-1", 20, 20, 0);
    // Taken before the gift is received, so the fetch that follows the conversion shows as an
    // increase.
    const int lists = requestsTo("/coupon/list");
    touchRow(box, 0);
    confirm();
    ASSERT_TRUE(stepUntil([&] { return box->getGifts().empty(); }, 400));
    ASSERT_NE(popup(), nullptr) << "the convert message";
    confirm();
    EXPECT_TRUE(stepUntil([&] { return requestsTo("/coupon/list") > lists; }, 400)) << "the list is fetched again";
}

struct BadAnswer {
    // Name of the file in the giftbox fixtures that holds the server's answers.
    const char* answers;
    // Short key that the test body compares to choose its checks.
    const char* what;
};

class GiftBoxBadAnswers : public GiftBoxTest, public ::testing::WithParamInterface<BadAnswer> {
protected:
    // The parameter is already set when the fixture is constructed, so the answer file can be
    // chosen here, before the server starts.
    GiftBoxBadAnswers() : GiftBoxTest({fixtureFile(GetParam().answers)}) {}
};

// Whatever the answer, nothing is shown as received and the player's totals stay.
TEST_P(GiftBoxBadAnswers, KeepTheRowsAndTheTotals) {
    KXUIGiftBoxLayer* box = openGiftBox();
    ASSERT_NE(box, nullptr);
    const std::size_t rows = box->getGifts().size();
    // The first list must have arrived intact; with no rows, the later comparisons would hold
    // without proving anything.
    ASSERT_GT(rows, 0u);
    const int coins = status()->getCoin();
    const std::string what = GetParam().what;
    if (what == "list") {
        // Asks for the list a second time. The rows of the first answer are the old ones that have
        // to survive the bad second one.
        box->updateLayer();
        const int lists = requestsTo("/coupon/list");
        stepUntil([&] { return requestsTo("/coupon/list") > lists; }, 400);
        for (int frame = 0; frame < 5; ++frame) step();
        EXPECT_EQ(box->getGifts().size(), rows) << "a body that is no array keeps the old rows";
        return;
    }
    touchRow(box, 0);
    confirm();
    stepUntil([&] { return requestsTo("/coupon/use") > 0; }, 400);
    // The server has seen the request by now; the extra frames give its answer time to be handled,
    // so unchanged coins mean that it was ignored and not that it is still on its way.
    for (int frame = 0; frame < 20; ++frame) step();
    EXPECT_EQ(status()->getCoin(), coins) << "no total, no change";
    // For an accepted answer without totals only the coins are checked; whether the gift leaves
    // the list is left open there.
    if (what == "refused") {
        EXPECT_EQ(box->getGifts().size(), rows) << "a failed receive leaves the gift listed";
        EXPECT_EQ(popup(), nullptr) << "and shows nothing";
    }
}

// "list" and "refused" each select a branch of the test. "totals" matches neither, so that case
// ends with the check on the coins.
INSTANTIATE_TEST_SUITE_P(Answers, GiftBoxBadAnswers,
                         ::testing::Values(BadAnswer{"list-not-array.json", "list"},
                                           BadAnswer{"use-without-totals.json", "totals"},
                                           BadAnswer{"use-refused.json", "refused"}));

}  // namespace
