// The two lottery tabs inside the running library: the campaign carousel built from a campaign answer (its entries,
// the four extra cells of a wide carousel, the wrap-around jumps and the timed steps), the prices and buttons of
// each draw count, and the daily bonus popup.
#include <string>
#include <vector>

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/LotteryListView.h"
#include "CardLibraryFixture.h"
#include "core/KXApi.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "shell/KXTableView.h"

namespace {

using Tovin::CardUtil;

// Writes one campaign as JSON, with type ids and rates as quoted strings. The text goes in
// unescaped, so it must not contain quotes or backslashes.
std::string campaign(bool premium, const std::vector<int>& types, const std::string& text) {
    std::string cards;
    for (int type : types) {
        if (!cards.empty()) cards += ',';
        cards += "{\"typeId\":\"" + std::to_string(type) + "\",\"rate\":\"2\",\"new\":true}";
    }
    return std::string("{\"premium\":") + (premium ? "true" : "false") + ",\"cardList\":[" + cards + "],\"text\":\"" +
           text + "\",\"campaignId\":\"c1\",\"endTime\":\"99\"}";
}

class LotteryTabsTest : public cardlibrary::CardLibraryFixture {
protected:
    LotteryListView* openTab(int tab) {
        controller().showCardView(tab);
        return dynamic_cast<LotteryListView*>(top());
    }
    // Advances the clock in steps of 0.05 s, so 4.5 s take about 90 frames. The sum of the steps
    // is rounded, which can make the count differ by one.
    void stepFor(double seconds) {
        for (double t = 0.0; t < seconds; t += 0.05) stepFrame(0.05f);
    }
    static engine::Array* array(const std::string& json) { return KXJson::parseJsonToArray(json); }
    static std::vector<int> types(const LotteryListView* view) {
        std::vector<int> out;
        for (const auto& entry : view->getCampaignEntries()) out.push_back(entry.typeId);
        return out;
    }
    // Lists the entry each cell shows, from the first cell to the last, which makes the extra
    // cells of a wrapping carousel visible as repeated indices.
    static std::vector<std::size_t> cellMap(const LotteryListView* view) {
        std::vector<std::size_t> out;
        for (unsigned int i = 0; i < view->getCellCount(); ++i) out.push_back(view->entryOfCell(i));
        return out;
    }
};

TEST_F(LotteryTabsTest, TheCarouselHoldsTheRecommendedCardsOfTheTabsCampaigns) {
    LotteryListView* view = openTab(Tovin::CardController::kPremiumLotteryView);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getTableView(), nullptr);
    // A card needs both a campaign of the tab's kind and a place in the recommended list. 30 is
    // recommended but belongs to the normal campaign, 40 is premium but not recommended, and "x"
    // matches no card, which leaves 10 and 20.
    view->setCampaignInfo(array("[" + campaign(true, {10, 20, 40}, "P") + "," + campaign(false, {30}, "N") + "]"),
                          array(R"(["30","10","x","20"])"));
    EXPECT_EQ(types(view), (std::vector<int>{10, 20}));
    EXPECT_EQ(view->getCampaignText(), "P");
    EXPECT_EQ(view->getCampaignEntries().front().campaignId, "c1");
    EXPECT_EQ(view->getCellCount(), 2u);

    view->setCampaignInfo(array("[" + campaign(true, {1, 2, 3, 4, 5, 6}, "W") + "]"),
                          array(R"(["1","2","3","4","5","6"])"));
    ASSERT_EQ(view->getCellCount(), 10u) << "six cards are wider than the view";
    // Two extra cells stand before the six entries and two after them. The starting offset of
    // minus two cells therefore puts entry 0 at the left edge.
    EXPECT_EQ(cellMap(view), (std::vector<std::size_t>{5, 4, 0, 1, 2, 3, 4, 5, 0, 1}));
    KXTableView* table = view->getTableView();
    const float cell = view->cellSizeForTable(table).width;
    EXPECT_FLOAT_EQ(table->getContentOffset().x, -2.0f * cell);
    // This is the offset at which the right end of the content meets the right edge of the view.
    // It is negative here, since the content is wider.
    const float view_minus_content = table->getViewSize().width - table->getContentSize().width;
    // Dragging past either end jumps to the other side: 6 points beyond the left end land one cell
    // and 5 points before the right end, and 1 point beyond the right end lands one cell in from
    // the left.
    table->setContentOffset(engine::Point(6.0f, 0.0f));
    EXPECT_FLOAT_EQ(table->getContentOffset().x, view_minus_content + cell + 5.0f);
    table->setContentOffset(engine::Point(view_minus_content - 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(table->getContentOffset().x, -cell);

    view->setCampaignInfo(array("[" + campaign(true, {1, 2, 3, 4, 5}, "F") + "]"), array(R"(["1","2","3","4","5"])"));
    EXPECT_EQ(view->getCellCount(), 5u) << "five cards never wrap";
    EXPECT_EQ(cellMap(view), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // Without extra cells there is nothing to jump to, so the same offset of 6 stays as it was
    // set.
    table->setContentOffset(engine::Point(6.0f, 0.0f));
    EXPECT_FLOAT_EQ(table->getContentOffset().x, 6.0f);
}

TEST_F(LotteryTabsTest, TheCarouselStepsEveryFewSecondsAndAReloadKeepsIt) {
    LotteryListView* view = openTab(Tovin::CardController::kPremiumLotteryView);
    ASSERT_NE(view, nullptr);
    view->setCampaignInfo(array("[" + campaign(true, {1, 2, 3, 4, 5}, "F") + "]"), array(R"(["1","2","3","4","5"])"));
    view->reloadView();
    EXPECT_EQ(view->getScrollPosition(), 0);
    // The first 4.5 s bring one step. The next 17.6 s bring four more, through positions 2, 3 and
    // 4 and back to 0.
    stepFor(4.5);
    EXPECT_EQ(view->getScrollPosition(), 1);
    stepFor(4.4 * 4);
    EXPECT_EQ(view->getScrollPosition(), 0) << "the step returns to the start after the last cell";
    EXPECT_GE(view->getPhase(), 0.0f);
    EXPECT_LT(view->getPhase(), 2.0f);
    view->reloadView();
    EXPECT_EQ(view->getCellCount(), 5u) << "a second reload keeps the carousel";
}

TEST_F(LotteryTabsTest, NoCampaignGivesAnEmptyCarouselAndHidesTheWindow) {
    LotteryListView* view = openTab(Tovin::CardController::kPremiumLotteryView);
    ASSERT_NE(view, nullptr);
    // Both a null answer and an empty list have to be accepted. The checks below see the state
    // after the second call.
    view->setCampaignInfo(nullptr, array(R"(["1"])"));
    view->setCampaignInfo(array("[]"), array(R"(["1"])"));
    view->reloadView();
    EXPECT_EQ(view->getCellCount(), 0u);
    EXPECT_TRUE(view->getCampaignText().empty());
}

TEST_F(LotteryTabsTest, ThePremiumPriceFollowsTheDrawCount) {
    LotteryListView* view = openTab(Tovin::CardController::kPremiumLotteryView);
    ASSERT_NE(view, nullptr);
    // With no gems at all, no draw that costs any can be paid, which the colour check at the end
    // relies on.
    KXUserStatus::sharedStatus()->setResource(0, KXResourceData::kGem);
    struct Case {
        int drawCount;
        bool emptyPrice;
    } const cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        controller().setPremiumDrawCount(c.drawCount, true);
        view->reloadView();
        const int price = CardUtil::getLotteryCost(KXApi::kCardPremiumLot, c.drawCount);
        const std::string expected =
            c.emptyPrice ? std::string() : KXLocalizedString::get("UI_CARD_LABEL_GACHA") + std::to_string(price);
        EXPECT_EQ(view->getPremiumPriceLabel()->getString(), expected) << c.drawCount;
        EXPECT_EQ(view->getPremiumGem()->isVisible(), !c.emptyPrice) << c.drawCount;
    }
    EXPECT_EQ(view->getSequencePriceLabel()->getColor(), engine::Color3B::RED) << "eleven cards cannot be paid";
}

TEST_F(LotteryTabsTest, TheNormalTabSellsOneCardForPointsAndShowsTheDailyBonusOnce) {
    // The points must be saved before the tab opens, since opening it is what shows the popup and
    // sets the saved value back to 0.
    KXSaveData::sharedData()->setNotShownYellPoint(30);
    LotteryListView* view = openTab(Tovin::CardController::kNormalLotteryView);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->getSequencePriceLabel()->isVisible());
    EXPECT_EQ(view->getPremiumPriceLabel()->getString(),
              std::to_string(CardUtil::getLotteryCost(KXApi::kCardNormalLot, 0)));
    ASSERT_NE(view->getChildByTag(LotteryListView::kDailyBonusTag), nullptr);
    EXPECT_EQ(KXSaveData::sharedData()->getNotShownYellPoint(), 0) << "the bonus is cleared from the save file";
    // A reload with the bonus already cleared must neither add a second popup nor remove the
    // first. Each child with the tag adds 1 to the count.
    view->reloadView();
    int popups = 0;
    for (engine::Node* child : view->getChildren()) popups += child->getTag() == LotteryListView::kDailyBonusTag;
    EXPECT_EQ(popups, 1);
}

}  // namespace
