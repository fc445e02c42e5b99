/*
 * Lays the attack and defence decks out side by side in one horizontal table and shows each deck's
 * cost against the limit. Loading the layout replaces its scroll view with the table and moves the
 * two deck backgrounds into it, so they scroll with the cells. slotCard maps a cell number to a
 * deck and slot for both drawing and card details, while a touch is sent to the controller as a
 * tagged node. Marks for newly drawn cards are kept apart from the table and change only through
 * the add and clear calls.
 */
#include "Card/View/CardSetView.h"

#include <cstdio>

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/SelectCardCell.h"
#include "core/KXGameParameter.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using Tovin::CardManager;

namespace {

const engine::Color3B kCountColour{225, 55, 55};
const engine::Color3B kOverCostColour{255, 0, 0};
const engine::Color3B kCostColour{255, 255, 255};
constexpr float kBackNodeOffset = -10.0f;
constexpr float kBackNodeY = -20.0f;

}  // namespace

bool CardSetView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"atkCostValue", &m_atkCostValue},
        {"defCostValue", &m_defCostValue},
        {"defCostMax", &m_defCostMax},
        {"atkCostMax", &m_atkCostMax},
    };
    const KXLayoutMember<engine::ScrollView> scrolls[] = {{"scrollView", &m_scrollView}};
    // Icon 0 belongs to attack and icon 1 to defence, the same order as in m_newCardCounts.
    const KXLayoutMember<engine::Node> nodes[] = {
        {"defBackNode", &m_defBackNode},
        {"atkBackNode", &m_atkBackNode},
        {"newCardIconAttack", &m_newCardIcons[0]},
        {"newCardIconDefense", &m_newCardIcons[1]},
    };
    return KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(scrolls, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(nodes, memberName, node);
}

// Only showCardDetail is known by name; any other name, or another target, gives a null selector.
engine::SEL_MenuHandler CardSetView::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "showCardDetail") return menu_selector(CardSetView::showCardDetail);
    return nullptr;
}

void CardSetView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    if (m_tableView || !m_scrollView) return;
    // The width comes from the cell layout plus extra room between cards, while the height is
    // fixed and does not follow the layout.
    m_cellSize = engine::Size(
        Tovin::LayoutLoader::getLayoutNodeSize(SelectCardCell::kLayoutName).width + kCellExtraWidth, kCellHeight);
    m_tableView = KXTableView::create(this, m_scrollView->getViewSize());
    if (!m_tableView) return;
    m_tableView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_tableView->setDelegate(this);
    Tovin::LayoutLoader::replaceScrollToTable(m_scrollView, m_tableView, kTouchPriority);
    m_scrollView = nullptr;
    // The defence background starts three cells in, where that deck's first slot is. With cells
    // 200 wide the two x positions are -10 and 590.
    const std::pair<engine::Node*, float> backs[] = {
        {m_atkBackNode, kBackNodeOffset},
        {m_defBackNode, 3.0f * m_cellSize.width + kBackNodeOffset},
    };
    for (const auto& back : backs) {
        if (!back.first) continue;
        // Leaving the old parent gives up that parent's reference, which could destroy the node.
        // The extra retain keeps it alive until the container holds it, and the release below
        // balances it.
        back.first->retain();
        back.first->removeFromParentAndCleanup(false);
        back.first->setPosition(Point(back.second, kBackNodeY));
        // The z-order of -1 draws the background behind the cells.
        m_tableView->getContainer()->addChild(back.first, -1);
        back.first->release();
    }
}

// Cells run through the attack deck first and then the defence deck, so with three slots per deck
// cell 4 is defence slot 1. A cell outside the decks, a deck shorter than the slot, or a missing
// controller gives EmptyCard.
CardManager::CardData* CardSetView::slotCard(int cell) const {
    Tovin::CardController* controller = getCardController();
    if (!controller || cell < 0 || cell >= kDeckCells) return &CardManager::EmptyCard;
    const Tovin::CardStore::Deck deck = controller->getCardStore().getStoredDeck(
        cell < CardManager::kSlotsPerDeck ? CardManager::kAttackDeck : CardManager::kDefenceDeck);
    const std::size_t slot = static_cast<std::size_t>(cell % CardManager::kSlotsPerDeck);
    return slot < deck.size() ? deck[slot] : &CardManager::EmptyCard;
}

engine::Size CardSetView::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

engine::TableViewCell* CardSetView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<SelectCardCell*>(table->dequeueCell());
    if (!cell) {
        cell = dynamic_cast<SelectCardCell*>(
            Tovin::LayoutLoader::createNodeByLayoutName(SelectCardCell::kLayoutName, this));
    }
    if (!cell) return engine::TableViewCell::create();
    const int index = static_cast<int>(idx);
    // Cells are reused, so visibility is set both ways: a cell hidden past the last slot has to
    // reappear when it is used for a real one.
    cell->setVisible(index < kDeckCells);
    if (index >= kDeckCells) return cell;
    const CardManager::CardData* card = slotCard(index);
    cell->update(card, index);
    if (CardManager::EmptyComp()(card)) {
        cell->setIsEmpty();
    } else {
        cell->setIsSelected(false);
    }
    return cell;
}

void CardSetView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    Tovin::CardController* controller = getCardController();
    const int index = cell ? static_cast<int>(cell->getIdx()) : -1;
    if (!controller || index < 0 || index >= kDeckCells) return;
    const bool attack = index < CardManager::kSlotsPerDeck;
    // Touching any slot of a deck counts as having looked at it, so the mark is cleared before the
    // controller takes over.
    clearNewCardCount(attack);
    engine::Node* item = engine::Node::create();
    // The controller receives the slot as a node tag: cell 2 becomes 13 and cell 4 becomes 22. The
    // node is made just to carry that number and is not added to any parent.
    item->setTag(attack ? index + kAttackSlotTag : index % CardManager::kSlotsPerDeck + kDefenceSlotTag);
    controller->selectDeckCard(item);
}

void CardSetView::showCardDetail(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    Tovin::CardController* controller = getCardController();
    if (!item || !controller) return;
    const int tag = item->getTag();
    // Tags up to 2 pick the attack deck and higher ones the defence deck; the remainder by 3 is
    // the slot, so tag 4 gives cell 4. Adding 3 before the second remainder keeps a negative tag
    // from giving a negative slot.
    const int cell = (tag <= 2 ? 0 : CardManager::kSlotsPerDeck) + ((tag % 3) + 3) % 3;
    const CardManager::CardData* card = slotCard(cell);
    if (!CardManager::EmptyComp()(card)) controller->showCardDetail(card);
}

// Uses the controller without a check, so it may be called only after reloadView has tested it.
void CardSetView::showCost(engine::LabelTTF* label, int deckType) const {
    if (!label) return;
    const int cost = Tovin::CardUtil::calcDeckCost(getCardController()->getCardStore().getStoredDeck(deckType));
    char text[16];
    std::snprintf(text, sizeof text, "%d", cost);
    label->setString(text);
    // A cost equal to the limit still counts as allowed. Colour and scale are set in both cases,
    // so a label returns to normal once the deck is back within the limit.
    const bool over = cost > KXGameParameter::sharedParameter()->getMaxDeckCost();
    label->setColor(over ? kOverCostColour : kCostColour);
    label->setScale(over ? kOverCostScale : 1.0f);
}

void CardSetView::reloadView() {
    Tovin::CardController* controller = getCardController();
    if (!controller) return;
    char text[16];
    std::snprintf(text, sizeof text, "/%d", KXGameParameter::sharedParameter()->getMaxDeckCost());
    if (m_atkCostMax) m_atkCostMax->setString(text);
    if (m_defCostMax) m_defCostMax->setString(text);
    showCost(m_atkCostValue, CardManager::kAttackDeck);
    showCost(m_defCostValue, CardManager::kDefenceDeck);
    if (!m_tableView) return;
    m_tableView->reloadData();
    // Done after reloadData, when the content size is known. The minimum offset is the far end of
    // the row, which brings the defence slots into view.
    if (controller->getEditingDeckType() == CardManager::kDefenceDeck) {
        m_tableView->setContentOffset(m_tableView->minContainerOffset());
    }
}

void CardSetView::addNewCardCount(bool attack, int n) {
    m_newCardCounts[attack ? 0 : 1] += n;
    showNewCardCount(attack);
}

void CardSetView::clearNewCardCount(bool attack) {
    m_newCardCounts[attack ? 0 : 1] = 0;
    showNewCardCount(attack);
}

// Redraws a deck's mark from its count. A nonzero count replaces the node with a freshly built
// badge; zero only hides it, so its place stays known for the next badge.
void CardSetView::showNewCardCount(bool attack) {
    // A reference to the array element, so that the assignment at the end stores the new badge in
    // m_newCardIcons.
    engine::Node*& mark = m_newCardIcons[attack ? 0 : 1];
    const int count = m_newCardCounts[attack ? 0 : 1];
    if (!mark) return;
    if (count == 0) {
        mark->setVisible(false);
        return;
    }
    engine::Node* parent = mark->getParent();
    if (!parent) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    engine::Node* badge = KXUtil::makeCountIcon(KXUtil::createLabel(text, kCountFontSize), kCountColour);
    badge->setPosition(mark->getPosition());
    // The old mark's position and z-order are read before it is removed, since removal may destroy
    // it.
    parent->addChild(badge, mark->getZOrder());
    mark->removeFromParentAndCleanup(true);
    mark = badge;
}
