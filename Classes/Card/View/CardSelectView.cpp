/*
 * Shows the card list as a horizontal table and turns touches into card choices on the controller.
 * Loading the layout swaps its scroll view for the table; setSelectType then fits the buttons and
 * labels to the kind of choice, and reloadView counts the cells, redraws them and refreshes the
 * labels. Drawing, touching and opening a card's details go through cardAtCell, so the three agree
 * on which card a cell stands for. The choices themselves are kept in the controller's card store,
 * while the view holds only the highlighted draw result, the last touched cell and the last sort
 * type seen.
 */
#include "Card/View/CardSelectView.h"

#include <algorithm>
#include <cstdio>

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/SelectCardCell.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXSortNode.h"
#include "shell/KXTableView.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using Tovin::CardManager;
typedef CardManager::CardData CardData;

namespace {

const Point kReturnButtonPosition(25.0f, 625.0f);

// Lets callers write to a label the layout did not provide; a null label is skipped.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

// Members are grouped by node type, one table per type, and the || chain ends at the first table
// that returns true. A name found in none of them gives false, as does a target other than this
// view.
bool CardSelectView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::ScrollView> scrolls[] = {{"tableView", &m_scrollView}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"effectNameLabel", &m_effectNameLabel},
        {"effectDescLabel", &m_effectDescLabel},
        {"allCardLabel", &m_allCardLabel},
        {"menuLabel", &m_menuLabel},
        {"myPans", &m_myPans},
        {"costLabel", &m_costLabel},
    };
    const KXLayoutMember<KXSortNode> sorts[] = {{"sortList", &m_sortList}};
    const KXLayoutMember<engine::Node> nodes[] = {
        {"menuIcon", &m_menuIcon}, {"selectItem", &m_selectItem}, {"costBack", &m_costBack}};
    return KX_BIND_LAYOUT_TABLE(scrolls, memberName, node) || KX_BIND_LAYOUT_TABLE(labels, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(sorts, memberName, node) || KX_BIND_LAYOUT_TABLE(nodes, memberName, node);
}

engine::SEL_MenuHandler CardSelectView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "showCardDetail") return menu_selector(CardSelectView::showCardDetail);
    return nullptr;
}

void CardSelectView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Guards against a second run, which would build another table, and against a layout without a
    // scroll view, which leaves m_tableView null and makes reloadView return at once.
    if (m_tableView || !m_scrollView) return;
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(SelectCardCell::kLayoutName);
    // The table takes the scroll view's width but the height of a single cell, which keeps it to
    // one row.
    const engine::Size size(m_scrollView->getViewSize().width, m_cellSize.height);
    m_tableView = KXTableView::create(this, size);
    if (!m_tableView) return;
    m_tableView->setDirection(engine::ScrollView::Direction::Horizontal);
    Tovin::LayoutLoader::replaceScrollToTable(m_scrollView, m_tableView, kTouchPriority);
    m_scrollView = nullptr;
    // This view becomes the delegate of the KXScrollViewItem, not of the table directly.
    // reloadView looks the same kind of item up again among the table's children by its tag.
    if (KXScrollViewItem* item = KXScrollViewItem::create(m_tableView)) item->setTableDelegate(this);
    if (m_sortList) m_sortList->setDelegate(this);
    // setSelectType turns this off for draw results, so it has to be called after the layout has
    // loaded or its choice would be overwritten here.
    m_hasNoneCell = true;
    m_highlighted = &CardManager::EmptyCard;
}

// Forgets a touch that no slide has used yet, so the list does not move to an old cell when the
// view is entered again.
void CardSelectView::onExit() {
    m_touchedIndex = -1;
    KXUICardLayer::onExit();
}

// Needs the layout's members to be bound already, because it moves, hides and relabels them; a
// missing one is skipped. The sale and draw result types get no return button from here.
void CardSelectView::setSelectType(int selectType) {
    m_selectType = selectType;
    if (selectType != kSale && selectType != kElevenResults) {
        createReturnMenu()->setPosition(kReturnButtonPosition);
    }
    if (m_menuIcon) m_menuIcon->setVisible(selectType == kSale);
    // Outside a sale the label is a plain "done" caption moved to the position of m_selectItem. In
    // a sale its text is left alone, since updateInfoLine writes the money to be gained into it.
    if (selectType != kSale && m_menuLabel) {
        if (m_selectItem) m_menuLabel->setPosition(m_selectItem->getPosition());
        m_menuLabel->setString(KXLocalizedString::get("UI_NAME_BUTTON_DONE"));
    }
    if (m_costBack) m_costBack->setVisible(selectType == kDeckSlot);
    if (selectType == kElevenResults) {
        // Draw results are shown in the order the controller gives them, with no cell for "no
        // card" and no sort list, so cell 0 is result 0.
        m_hasNoneCell = false;
        if (m_sortList) m_sortList->setVisible(false);
    }
}

void CardSelectView::returnLayer() {
    if (Tovin::CardController* controller = getCardController()) controller->endSelectSubView(this);
}

// ---- Cells -------------------------------------------------------------------------------------------------

CardData* CardSelectView::cardAtCell(unsigned int idx, int& listIndex) const {
    // With a no-card cell in front, cell 0 gives -1 and cell 3 gives 2; without it the two numbers
    // are equal. It is set before any return, because callers use a negative value to recognise
    // the no-card cell.
    listIndex = static_cast<int>(idx) - (m_hasNoneCell ? 1 : 0);
    Tovin::CardController* controller = getCardController();
    if (listIndex < 0 || !controller) return &CardManager::EmptyCard;
    if (m_selectType == kElevenResults) {
        const Tovin::CardController::CardList& results = controller->getLotteryResults();
        // An index past the end of the results gives EmptyCard instead of reading outside the
        // list.
        return static_cast<std::size_t>(listIndex) < results.size() ? results[static_cast<std::size_t>(listIndex)]
                                                                    : &CardManager::EmptyCard;
    }
    return controller->getCardManager().getCardDataAtIndex(listIndex);
}

engine::Size CardSelectView::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

unsigned int CardSelectView::numberOfCellsInTableView(engine::TableView*) {
    return m_cellCount;
}

engine::TableViewCell* CardSelectView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<SelectCardCell*>(table->dequeueCell());
    // The table may have no cell to reuse, so a new one is built from the layout. If that fails
    // too, a plain cell is returned, so the table still gets something to place.
    if (!cell) {
        cell = dynamic_cast<SelectCardCell*>(
            Tovin::LayoutLoader::createNodeByLayoutName(SelectCardCell::kLayoutName, this));
    }
    if (!cell) return engine::TableViewCell::create();
    int listIndex = 0;
    const CardData* card = cardAtCell(idx, listIndex);
    cell->update(card, listIndex);
    // The no-card cell has no card whose state could be looked up, so it bypasses showState.
    if (listIndex < 0) {
        cell->setIsUnselected();
    } else {
        showState(cell, card);
    }
    return cell;
}

// Decides whether a cell is selected, free or greyed out with a reason. The first matching test
// wins, so the order of the tests sets which reason the player sees. A greyed cell is later turned
// away in tableCellTouched through isSelectable.
void CardSelectView::showState(SelectCardCell* cell, const CardData* card) const {
    Tovin::CardController* controller = getCardController();
    if (!controller) return;
    const Tovin::CardStore& store = controller->getCardStore();
    const CardManager& manager = controller->getCardManager();
    // The localized string is a temporary that lives until setIsUsing returns, so its c_str
    // pointer is valid only during that call.
    auto grey = [cell](const char* key) { cell->setIsUsing(true, KXLocalizedString::get(key).c_str()); };
    switch (m_selectType) {
        case kDeckSlot:
            // Tested before isUsingCard, so a card that is both selected and in use shows as
            // selected and is not greyed out.
            if (store.isSelectedCard(card)) {
                cell->setIsSelected(true);
            } else if (store.isUsingCard(card)) {
                grey("UI_CARD_LABEL_ALREADY_SETTED");
            } else {
                cell->setIsSelected(false);
            }
            return;
        case kEnhanceBase:
            if (store.isMaterial(card)) {
                grey("UI_CARD_USING_MATERIAL");
            } else if (card->level >= card->maxLevel) {
                grey("UI_CARD_LABEL_MAXLV");
            } else {
                cell->setIsSelected(store.isBaseCard(card));
            }
            return;
        case kEnhanceMaterials:
            if (manager.isDeckContain(card)) {
                grey("UI_CARD_LABEL_ALREADY_SETTED");
            } else if (store.isBaseCard(card)) {
                grey("UI_CARD_USING_BASE");
            } else {
                cell->setIsSelected(store.isMaterial(card));
            }
            return;
        case kSale:
            if (manager.isDeckContain(card)) {
                grey("UI_CARD_LABEL_ALREADY_SETTED");
            } else {
                cell->setIsSelected(store.isMaterial(card));
            }
            return;
        default:
            // Compares addresses, not card contents, so two results of the same card type are
            // highlighted separately as long as they are separate CardData objects.
            cell->setIsSelected(card == m_highlighted);
            return;
    }
}

// Sorts a touch into four cases: the no-card cell drops the current card, a greyed cell explains
// itself, a draw result is only highlighted, and any other cell is passed to the controller as a
// choice.
void CardSelectView::tableCellTouched(engine::TableView*, engine::TableViewCell* touched) {
    auto* cell = dynamic_cast<SelectCardCell*>(touched);
    Tovin::CardController* controller = getCardController();
    if (!cell || !controller) return;
    int listIndex = 0;
    CardData* card = cardAtCell(cell->getIdx(), listIndex);
    if (listIndex < 0) {
        controller->dropCard();
        return;
    }
    if (!cell->isSelectable()) {
        explainGreyCell(card);
        return;
    }
    if (m_selectType == kElevenResults) {
        // Highlighting changes nothing in the card store. The cells pick up the new m_highlighted
        // when they are next drawn, which is why the controller is asked to update.
        m_highlighted = card;
        controller->updateView();
        return;
    }
    // Recorded before selectCard so that a reload following from that call can slide to the cell.
    // A cell already selected is not recorded, so touching it again does not move the list. The
    // value is the table's cell number, counting the no-card cell.
    if (!cell->isSelected()) m_touchedIndex = static_cast<int>(cell->getIdx());
    controller->selectCard(listIndex);
}

// Relies on tableCellTouched having checked the controller. A sale answers through the main game
// layer and stays silent if there is none; the other choices use the controller's confirm dialog,
// with a separate text for a base card at its top level.
void CardSelectView::explainGreyCell(const CardData* card) {
    Tovin::CardController* controller = getCardController();
    if (m_selectType == kSale) {
        if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) {
            home->alertMessage(KXLocalizedString::get("UI_CARD_SELL_ALERT_INDECK"));
        }
    } else if (m_selectType == kEnhanceBase && card->level >= card->maxLevel) {
        controller->confirm(KXLocalizedString::get("UI_CARD_ENHANCE_TITLE_MAXLV"),
                            KXLocalizedString::get("UI_CARD_ENHANCE_CONTENT_MAXLV"));
    } else {
        controller->confirm("", KXLocalizedString::get("UI_CARD_SELECT_ALREADY_SETED"));
    }
}

void CardSelectView::showCardDetail(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    Tovin::CardController* controller = getCardController();
    if (!item || !controller || item->getTag() < 0) return;
    // The sender's tag is an index in the card list, so the no-card cell is added back before
    // cardAtCell takes it off again: tag 4 becomes cell 5 and then index 4. Negative tags have
    // been turned away above, which keeps the cast to unsigned valid.
    const unsigned int cell = static_cast<unsigned int>(item->getTag() + (m_hasNoneCell ? 1 : 0));
    int listIndex = 0;
    const CardData* card = cardAtCell(cell, listIndex);
    if (!CardManager::EmptyComp()(card)) controller->showCardDetail(card);
}

// ---- Reload ------------------------------------------------------------------------------------------------

void CardSelectView::reloadView() {
    Tovin::CardController* controller = getCardController();
    if (!controller || !m_tableView) return;
    const std::size_t cards = m_selectType == kElevenResults
                                  ? controller->getLotteryResults().size()
                                  : static_cast<std::size_t>(controller->getCardManager().getCardListSize());
    // Must be set before reloadData, because numberOfCellsInTableView just returns it. With 20
    // cards and a no-card cell the table has 21 cells.
    m_cellCount = static_cast<unsigned int>(cards) + (m_hasNoneCell ? 1u : 0u);
    const Point offset = m_tableView->getContentOffset();
    m_tableView->reloadData();
    // Puts the list back where the player had it; scrollAfterReload then corrects the position if
    // the list has become shorter.
    m_tableView->setContentOffset(offset);
    if (auto* item = dynamic_cast<KXScrollViewItem*>(m_tableView->getChildByTag(KXScrollViewItem::kTag))) {
        item->setShowIndicator(true);
    }
    scrollAfterReload();
    updateInfoLine();
}

// Called from reloadView once the controller and table are known to exist and the cells are
// rebuilt, since it measures the new content width.
void CardSelectView::scrollAfterReload() {
    const int sortType = getCardController()->getCardManager().getCurrentSortType();
    // After a change of sort type the cells hold other cards, so no slide is made on this reload.
    // m_lastSortType starts at -1, so the first reload normally ends here too.
    if (sortType != m_lastSortType) {
        m_lastSortType = sortType;
        return;
    }
    const float viewWidth = m_tableView->getViewSize().width;
    const float contentWidth = m_tableView->getContainer()->getContentSize().width;
    if (contentWidth <= viewWidth) return;
    // Offsets run from 0 at the start of the list down to this negative value at its end. A view
    // 800 wide over content 2000 wide gives -1200.
    const float leftmost = viewWidth - contentWidth;
    const auto clamp = [leftmost](float x) { return std::min(0.0f, std::max(leftmost, x)); };
    const Point offset = m_tableView->getContentOffset();
    m_tableView->setContentOffset(Point(clamp(offset.x), offset.y));
    if (m_touchedIndex < 0) return;
    // Aims one cell before the touched one, so the touched cell comes second from the left. With
    // cells 100 wide, cell 5 gives -400; cell 0 would give 100 and is clamped to 0.
    const float target = clamp(-static_cast<float>(m_touchedIndex - 1) * m_cellSize.width);
    m_tableView->setContentOffsetInDuration(Point(target, offset.y), kSlideSeconds);
    // Cleared so that the next reload does not repeat the slide.
    m_touchedIndex = -1;
}

// Expects a controller, which reloadView has checked. Every label goes through setText, so a
// layout may leave some out, and snprintf cuts a text that would overrun the shared buffer.
void CardSelectView::updateInfoLine() {
    Tovin::CardController* controller = getCardController();
    const CardManager& manager = controller->getCardManager();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    char text[64];
    std::snprintf(text, sizeof text, "%ld/%d", static_cast<long>(manager.getStaticCardListSize()),
                  status->getMaxCard());
    setText(m_allCardLabel, text);
    if (m_sortList && m_sortList->isVisible()) m_sortList->setCurrentLabel();
    updateSelectedCardInfo(m_selectType == kElevenResults ? m_highlighted
                                                          : controller->getCardStore().getSelectedCard());
    if (m_selectType == kSale) {
        std::snprintf(text, sizeof text, "%d",
                      Tovin::CardUtil::calcSellGainMoney(controller->getCardStore().getMaterials()));
        setText(m_menuLabel, text);
    }
    if (m_selectType == kDeckSlot) {
        const CardData* chosen = controller->getCardStore().getSelectedCard();
        // Adds the chosen card to the stored deck's cost, so a deck of 30 and a card of 8 show 38.
        // A card without cardListData adds 0.
        const int cost =
            Tovin::CardUtil::calcDeckCost(controller->getCardStore().getStoredDeck(controller->getEditingDeckType())) +
            (chosen->cardListData ? chosen->cardListData->Cost : 0);
        std::snprintf(text, sizeof text, "COST:%d/%d", cost, KXGameParameter::sharedParameter()->getMaxDeckCost());
        setText(m_costLabel, text);
    }
    std::snprintf(text, sizeof text, "%d/%d", status->getPan(), status->getPanLimit());
    setText(m_myPans, text);
}

// Both texts are looked up by the card's type id; an empty card clears them so that the previous
// card's effect does not linger.
void CardSelectView::updateSelectedCardInfo(const CardData* card) {
    const bool empty = CardManager::EmptyComp()(card);
    setText(m_effectNameLabel,
            empty ? std::string() : KXLocalizedString::getCardEffectNameWithTargetByID(card->typeId));
    setText(m_effectDescLabel, empty ? std::string() : KXLocalizedString::getCardEffectDescByID(card->typeId));
}

// ---- Sort menu ---------------------------------------------------------------------------------------------

int CardSelectView::sortTypeByCount(int entry) {
    switch (entry) {
        case 1:
            return CardManager::kSortLevel;
        case 2:
            return CardManager::kSortRarity;
        case 3:
            return CardManager::kSortCost;
        default:
            return CardManager::kSortCreatedDate;
    }
}

// The inverse of sortTypeByCount for the four menu rows; the two switches have to change together.
// Sort types without a row, such as hit points, fall back to row 0.
int CardSelectView::countBySortType(int sortType) {
    switch (sortType) {
        case CardManager::kSortLevel:
            return 1;
        case CardManager::kSortRarity:
            return 2;
        case CardManager::kSortCost:
            return 3;
        default:
            return 0;
    }
}

// Covers more sort types than the menu offers, because it takes a sort type and not a row.
std::string CardSelectView::getSortTypeText(int sortType) {
    switch (sortType) {
        case CardManager::kSortLevel:
            return KXLocalizedString::get("UI_CARD_LABEL_SORT_LEVEL");
        case CardManager::kSortHitPoint:
            return "HP";
        case CardManager::kSortParam:
            return KXLocalizedString::get("UI_CARD_LABEL_ATTACK");
        case CardManager::kSortRange:
            return KXLocalizedString::get("UI_CARD_LABEL_ATTACKRANGE");
        case CardManager::kSortRarity:
            return KXLocalizedString::get("UI_CARD_LABEL_SORT_RARE");
        case CardManager::kSortCost:
            return KXLocalizedString::get("UI_CARD_LABEL_SORT_COST");
        default:
            return KXLocalizedString::get("UI_CARD_LABEL_SORT_DAY");
    }
}

std::string CardSelectView::getSortText(int index) {
    return getSortTypeText(sortTypeByCount(index));
}

// Returns the menu row, not the CardManager sort type. Without a controller it is 0, the creation
// date row.
int CardSelectView::getSortType() {
    Tovin::CardController* controller = getCardController();
    return controller ? countBySortType(controller->getCardManager().getCurrentSortType()) : 0;
}

void CardSelectView::sortRequest(int index) {
    if (Tovin::CardController* controller = getCardController()) controller->sortCardList(sortTypeByCount(index));
}
