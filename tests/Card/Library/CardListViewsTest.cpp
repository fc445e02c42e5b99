// The card list and the deck tab on a real home layer: what each cell shows for each choice, the no-card cell,
// the eleven-result form, the explanations of grey cells, the sort menu's mapping, the info line and the deck
// tab's new-card marks and scroll.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Card/View/CardSelectView.h"
#include "Card/View/CardSetView.h"
#include "Card/View/CardView.h"
#include "Card/View/LayerSwitchView.h"
#include "Card/View/SelectCardCell.h"
#include "CardLibraryFixture.h"
#include "shell/KXMenu.h"
#include "shell/KXSortNode.h"
#include "shell/KXTableView.h"

namespace {

// Initialising this namespace-scope variable registers the loopback environment before main runs
// the tests. googletest takes ownership of the object, so nothing here may delete it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

using cardlibrary::text;
using Tovin::CardManager;

// Drives the card views without pointer events: cells are asked for from the view itself, and
// touches are handed to its handler. The cases reach the state they need through the controller
// and the store first, then read labels and flags off the cells.
class CardListViewsTest : public cardlibrary::CardLibraryFixture {
protected:
    // Null whenever the top layer is not a CardSelectView, which is how a case can tell that the
    // selection has closed. The sale list is a tab and is fetched with getTab(4) instead.
    CardSelectView* selection() { return dynamic_cast<CardSelectView*>(top()); }
    // A cell filled for the card as the list shows it.
    SelectCardCell* cellFor(CardSelectView* view, const std::string& id) {
        // The index depends on the current edit type, so the selection has to be open before a
        // cell is looked up.
        const int index = indexOf(id);
        EXPECT_GE(index, 0) << id;
        // The no-card cell takes number 0 when the view has one and moves the cards up by one:
        // list index 3 is cell 4 with it and cell 3 without.
        const unsigned int cell = static_cast<unsigned int>(index + (view->hasNoneCell() ? 1 : 0));
        auto* filled = dynamic_cast<SelectCardCell*>(view->tableCellAtIndex(view->getTableView(), cell));
        // The cell comes straight from the view and not through the table, so its number is set
        // here; the slide case reads it back with getIdx.
        if (filled) filled->setIdx(cell);
        return filled;
    }
    // Looks at direct children only and returns the first label, or null when there is none.
    static engine::LabelTTF* labelIn(engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label;
        }
        return nullptr;
    }
    void touch(CardSelectView* view, SelectCardCell* cell) { view->tableCellTouched(view->getTableView(), cell); }
};

// Goes through select types 0 to 3 in order: deck slot, base card, material, sale. Each branch
// opens its list and makes a choice, then the rows of that type are compared. The order matters,
// because the base a2 chosen for type 1 is what makes a2 grey as a material in type 2.
TEST_F(CardListViewsTest, EachChoiceShowsItsCellStates) {
    enum State { kPlain, kSelected, kGrey };
    struct Row {
        int selectType;
        const char* id;
        State state;
        const char* reason;
    };
    const Row rows[] = {
        {0, "a2", kSelected, nullptr},
        {0, "a1", kGrey, "UI_CARD_LABEL_ALREADY_SETTED"},
        {0, "a3", kPlain, nullptr},
        {1, "a3", kGrey, "UI_CARD_USING_MATERIAL"},
        {1, "a4", kGrey, "UI_CARD_LABEL_MAXLV"},
        {1, "a2", kSelected, nullptr},
        {1, "m1", kPlain, nullptr},
        {2, "a1", kGrey, "UI_CARD_LABEL_ALREADY_SETTED"},
        {2, "a2", kGrey, "UI_CARD_USING_BASE"},
        {2, "m1", kSelected, nullptr},
        {2, "m2", kPlain, nullptr},
        {3, "a1", kGrey, "UI_CARD_LABEL_ALREADY_SETTED"},
        {3, "m1", kSelected, nullptr},
        {3, "m2", kPlain, nullptr},
    };
    // Raises a4 from level 1 to its maximum of 10, so the base list has a card that can't be
    // enhanced further.
    card("a4")->level = card("a4")->maxLevel;
    controller().showCardView(3);
    for (int type = 0; type <= 3; ++type) {
        if (type == 0) {
            // The tag names deck and slot: 11 is the first attack slot, which holds a1, and 12 the
            // second, which is empty. With slot 12 open, a1 is therefore grey as already set.
            controller().selectDeckCard(item(12));
            controller().selectCard(indexOf("a2"));
        } else if (type == 1) {
            controller().getTabContainer()->changeTab(4);
            // a3 has to be a material before the base list opens, as that is the reason its cell
            // is expected to be grey.
            store().setToMaterial(card("a3"), 5);
            controller().startSelectBaseCard(nullptr);
            controller().selectCard(indexOf("a2"));
        } else if (type == 2) {
            store().setToMaterial(card("a3"), 5);
            store().setToMaterial(card("m1"), 5);
            controller().startSelectMaterialCard(item(1));
        } else {
            controller().getTabContainer()->changeTab(5);
            controller().selectCard(indexOf("m1"));
            stack()->pushUILayer(controller().getTabContainer()->getTab(4), false);
        }
        // Types 0 to 2 put a select view on top of the stack, while the sale list is the tab
        // itself. getTab counts from zero, so changeTab(5) goes with getTab(4).
        CardSelectView* view =
            type == 3 ? dynamic_cast<CardSelectView*>(controller().getTabContainer()->getTab(4)) : selection();
        ASSERT_NE(view, nullptr) << type;
        ASSERT_EQ(view->getSelectType(), type);
        for (const Row& row : rows) {
            if (row.selectType != type) continue;
            SelectCardCell* cell = cellFor(view, row.id);
            ASSERT_NE(cell, nullptr) << type << row.id;
            // Plain and selected cells can both be chosen; the dark layer is expected on grey
            // cells alone.
            EXPECT_EQ(cell->isSelectable(), row.state != kGrey) << type << row.id;
            EXPECT_EQ(cell->isSelected(), row.state == kSelected) << type << row.id;
            EXPECT_EQ(cell->getSelectColorLayer()->isVisible(), row.state == kGrey) << type << row.id;
            // The status text is compared only for rows that name a reason, which are the grey
            // ones.
            if (row.reason) {
                EXPECT_EQ(cell->getStatusLabel()->getString(), text(row.reason)) << type << row.id;
            }
        }
        if (type < 3) controller().endSelectSubView(nullptr);
    }
}

// An empty slot is the address of the shared EmptyCard, not null, so the comparisons here are by
// pointer. The touch changes the selected card, and the stored deck is read once the selection has
// closed.
TEST_F(CardListViewsTest, TheNoCardCellClearsTheChoiceAndTheSlotStaysEmpty) {
    controller().showCardView(3);
    controller().selectDeckCard(item(11));
    ASSERT_EQ(store().getSelectedCard(), card("a1"));
    CardSelectView* view = selection();
    ASSERT_TRUE(view->hasNoneCell());
    auto* none = dynamic_cast<SelectCardCell*>(view->tableCellAtIndex(view->getTableView(), 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getCardView()->getEmptyLabel()->getString(), text("CSV_CARD_NO_SELECT"));
    touch(view, none);
    EXPECT_EQ(store().getSelectedCard(), &CardManager::EmptyCard);
    controller().endSelectSubView(nullptr);
    EXPECT_EQ(store().getStoredDeck(CardManager::kAttackDeck)[0], &CardManager::EmptyCard);
    EXPECT_EQ(selection(), nullptr);
}

// No draw was made, so the list has zero cells; a no-card cell would have made it one.
TEST_F(CardListViewsTest, TheElevenResultFormHasNoNoCardCellAndNoSortList) {
    controller().showCardView(1);
    controller().setSelectSubView(CardSelectView::kElevenResults);
    CardSelectView* view = selection();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->hasNoneCell());
    EXPECT_FALSE(view->getSortList()->isVisible());
    EXPECT_EQ(view->numberOfCellsInTableView(view->getTableView()), 0u);
    EXPECT_EQ(view->getDefaultMenu()->getChildByTag(KXUILayer::kReturnMenuTag), nullptr);
}

TEST_F(CardListViewsTest, TouchingAGreyCellExplainsIt) {
    card("a4")->level = card("a4")->maxLevel;
    controller().showCardView(4);
    controller().startSelectBaseCard(nullptr);
    touch(selection(), cellFor(selection(), "a4"));
    EXPECT_EQ(popupTitle(), text("UI_CARD_ENHANCE_TITLE_MAXLV"));
    EXPECT_EQ(popupMessage(), text("UI_CARD_ENHANCE_CONTENT_MAXLV"));
    controller().backLayer(nullptr);

    controller().getTabContainer()->changeTab(3);
    controller().selectDeckCard(item(12));
    touch(selection(), cellFor(selection(), "a1"));
    // popupTitle gives "(no popup)" when nothing is open, so an empty string here means a popup
    // without a title.
    EXPECT_EQ(popupTitle(), "");
    EXPECT_EQ(popupMessage(), text("UI_CARD_SELECT_ALREADY_SETED"));
    // Slot 12 was empty when the list opened, so the selected card must still be EmptyCard after
    // the touch.
    EXPECT_EQ(store().getSelectedCard(), &CardManager::EmptyCard) << "a grey cell is never chosen";
}

TEST_F(CardListViewsTest, TheSortMenuMapsBothWaysAndNamesItsEntries) {
    // Runs parallel to the keys below; the position in both arrays is the menu entry number.
    const int types[] = {CardManager::kSortCreatedDate, CardManager::kSortLevel, CardManager::kSortRarity,
                         CardManager::kSortCost};
    const char* keys[] = {"UI_CARD_LABEL_SORT_DAY", "UI_CARD_LABEL_SORT_LEVEL", "UI_CARD_LABEL_SORT_RARE",
                          "UI_CARD_LABEL_SORT_COST"};
    controller().showCardView(5);
    auto* sale = dynamic_cast<CardSelectView*>(controller().getTabContainer()->getTab(4));
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->numberOfSortList(), 4);
    for (int entry = 0; entry < 4; ++entry) {
        EXPECT_EQ(CardSelectView::sortTypeByCount(entry), types[entry]);
        EXPECT_EQ(CardSelectView::countBySortType(types[entry]), entry);
        EXPECT_EQ(sale->getSortText(entry), text(keys[entry]));
        sale->sortRequest(entry);
        EXPECT_EQ(manager().getCurrentSortType(), types[entry]);
        EXPECT_EQ(sale->getSortType(), entry);
    }
    // Hit points have no menu entry, so the type falls back to entry 0, though it still has a text
    // of its own. Entry 0 maps back to the created date, so the mapping is two-way only for the
    // four listed types.
    EXPECT_EQ(CardSelectView::countBySortType(CardManager::kSortHitPoint), 0);
    EXPECT_EQ(CardSelectView::getSortTypeText(CardManager::kSortHitPoint), "HP");
}

TEST_F(CardListViewsTest, TheInfoLineCountsCardsTheDeckCostAndThePan) {
    controller().showCardView(3);
    controller().selectDeckCard(item(12));
    controller().selectCard(indexOf("a3"));
    CardSelectView* view = selection();
    view->reloadView();
    // All nine cards of the user data count, those in the decks included, against its maxCard of
    // 50.
    EXPECT_EQ(view->getAllCardLabel()->getString(), "9/50");
    EXPECT_EQ(view->getCostLabel()->getString(), "COST:5/10") << "a1 in the deck (1) and the chosen a3 (4)";
    EXPECT_EQ(view->getMyPans()->getString(), "400/5000");
    EXPECT_TRUE(view->getCostBack()->isVisible());
    EXPECT_FALSE(view->getMenuIcon()->isVisible());
    EXPECT_EQ(view->getMenuLabel()->getString(), text("UI_NAME_BUTTON_DONE"));
    ASSERT_NE(view->getDefaultMenu()->getChildByTag(KXUILayer::kReturnMenuTag), nullptr);
    EXPECT_EQ(view->getDefaultMenu()->getChildByTag(KXUILayer::kReturnMenuTag)->getPosition(),
              engine::Point(25.0f, 625.0f));
}

TEST_F(CardListViewsTest, TheDeckTabCountsNewCardsUntilItsDeckIsTouchedAndScrollsToTheDefence) {
    controller().showCardView(3);
    auto* decks = dynamic_cast<CardSetView*>(controller().getTabContainer()->getTab(2));
    ASSERT_NE(decks, nullptr);
    // The flag picks the deck, true for attack. Counts add up, so 2 and then 1 show as 3.
    decks->addNewCardCount(true, 2);
    decks->addNewCardCount(true, 1);
    engine::Node* badge = decks->getNewCardIcon(true);
    ASSERT_NE(badge, nullptr);
    engine::LabelTTF* count = labelIn(badge);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "3");
    EXPECT_FALSE(decks->getNewCardIcon(false)->isVisible());

    decks->reloadView();
    EXPECT_EQ(decks->getCostValue(true)->getString(), "1");
    auto* slot = decks->getTableView()->cellAtIndex(0);
    ASSERT_NE(slot, nullptr);
    decks->tableCellTouched(decks->getTableView(), slot);
    EXPECT_FALSE(decks->getNewCardIcon(true)->isVisible()) << "an attack slot was touched";
    EXPECT_EQ(controller().getEditingDeckType(), CardManager::kAttackDeck);
    controller().endSelectSubView(nullptr);

    // Tag 21 is the first defence slot. Having edited that deck, the next reload is expected to
    // scroll the table to its far end.
    controller().selectDeckCard(item(21));
    controller().endSelectSubView(nullptr);
    decks->reloadView();
    EXPECT_EQ(decks->getTableView()->getContentOffset(), decks->getTableView()->minContainerOffset());
    // A negative minimum shows that the content is wider than the view; with a minimum of zero the
    // check above would hold without any scrolling.
    EXPECT_LT(decks->getTableView()->minContainerOffset().x, 0.0f);
}

// Slots count from zero here and a1 (cost 1) is already in slot 0. Adding a4 (5) and a3 (4) gives
// 10, exactly the limit; replacing a1 with a2 (3) gives 12. Only a cost above the limit changes
// the label.
TEST_F(CardListViewsTest, ADeckOverTheCostLimitShowsItsCostRedAndLarger) {
    controller().showCardView(3);
    auto* decks = dynamic_cast<CardSetView*>(controller().getTabContainer()->getTab(2));
    store().setCardAtIndex(1, card("a4"), CardManager::kAttackDeck);
    store().setCardAtIndex(2, card("a3"), CardManager::kAttackDeck);
    decks->reloadView();
    EXPECT_EQ(decks->getCostValue(true)->getString(), "10");
    EXPECT_EQ(decks->getCostValue(true)->getScale(), 1.0f) << "at the limit";
    store().setCardAtIndex(0, card("a2"), CardManager::kAttackDeck);
    decks->reloadView();
    EXPECT_EQ(decks->getCostValue(true)->getString(), "12");
    EXPECT_EQ(decks->getCostValue(true)->getScale(), 1.2f);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(decks->getCostValue(true)->getColor(), (engine::Color3B{255, 0, 0}));
}

}  // namespace

namespace {

// The expected offset puts the cell before the touched one at the left edge: cell 1 wants 0 and
// cell 4 wants minus three widths. The result is then held between the table's minimum offset and
// 0.
TEST_F(CardListViewsTest, ATouchedCellSlidesToSecondFromTheLeftWithinTheList) {
    controller().showCardView(5);
    auto* sale = dynamic_cast<CardSelectView*>(controller().getTabContainer()->getTab(4));
    ASSERT_NE(sale, nullptr);
    KXTableView* table = sale->getTableView();
    const float width = sale->cellSizeForTable(table).width;
    const float leftmost = table->minContainerOffset().x;
    ASSERT_LT(leftmost, 0.0f) << "ten cells are wider than the view";
    bool clamped = false;
    bool inside = false;
    // Every card the sale may take, wherever the list's order puts it.
    for (const char* id : {"a2", "a3", "a4", "d2", "s1", "m1", "m2"}) {
        SelectCardCell* cell = cellFor(sale, id);
        ASSERT_NE(cell, nullptr);
        // The filled cell is the frame's; only its number outlives the frames below.
        const unsigned int index = cell->getIdx();
        touch(sale, cell);
        EXPECT_EQ(sale->getTouchedIndex(), -1) << "the reload took the touch";
        // Lets the slide run to its end before the offset is read.
        for (int frame = 0; frame < 30; ++frame) stepFrame();
        const float wanted = -static_cast<float>(index - 1) * width;
        const float expected = std::min(0.0f, std::max(leftmost, wanted));
        EXPECT_FLOAT_EQ(table->getContentOffset().x, expected) << id << " in cell " << index;
        clamped = clamped || wanted < leftmost;
        inside = inside || (wanted < 0.0f && wanted > leftmost);
    }
    // Guards the loop itself: if the order or cell width changed so that only one kind of slide
    // occurred, the offset checks could pass without covering the other.
    EXPECT_TRUE(clamped && inside) << "both a slide inside the list and one clamped at its end";
}

}  // namespace
