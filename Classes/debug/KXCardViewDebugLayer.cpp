/*
 * Shows cards built from the game's card table in a horizontal strip and opens a details layer for
 * a touched one. The cards are built once in init; the table then asks this object for sizes,
 * count and cells, and the views receive pointers into m_cards.
 */
#include "debug/KXCardViewDebugLayer.h"

#include "Card/CardUtil.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardView.h"
#include "core/KXGameParameter.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace {

// A cell is 20 wider and 50 higher than its card, and 1280 / 220 shows a little under six cells at
// once.
const engine::Size kTableSize{1280.0f, 300.0f};
const engine::Size kCellSize{220.0f, 300.0f};
const engine::Size kCardSize{200.0f, 250.0f};

// A level-1 card of the record, valued as a freshly drawn one would be.
Tovin::CardManager::CardData cardOf(const KXCardListData& record) {
    Tovin::CardManager::CardData card("", static_cast<int16_t>(record.TypeId), 0, 1);
    // The card points at the record, so the record must stay at its address while the card is in
    // use.
    card.cardListData = &record;
    card.maxLevel = static_cast<int16_t>(record.DefaultMaxLevel);
    Tovin::CardUtil::updateParameter(&card);
    return card;
}

}  // namespace

KXCardViewDebugLayer* KXCardViewDebugLayer::create() {
    return engine::createWithInit<KXCardViewDebugLayer>();
}

KXCardViewDebugLayer::KXCardViewDebugLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXCardViewDebugLayer::init() {
    if (!KXUILayer::init()) return false;
    createQuitMenu();
    const std::vector<KXCardListData>& table = KXGameParameter::sharedParameter()->getCardTable();
    // The vector is complete before the table loads: the cell count is its size, and growing it
    // later could move cards whose addresses the views were given.
    for (std::size_t index = 0; index < table.size() && index < kCardLimit; ++index) {
        m_cards.push_back(cardOf(table[index]));
    }
    m_table = KXTableView::create(this, kTableSize);
    // enableLayer and disableLayer use m_table unchecked, so init must not succeed without it.
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Horizontal);
    m_table->setDelegate(this);
    m_table->setPosition(engine::Point(0.0f, 150.0f));
    m_table->setTouchPriority(kTouchPriority);
    addChild(m_table);
    m_table->reloadData();
    return true;
}

void KXCardViewDebugLayer::enableLayer() {
    KXUILayer::enableLayer();
    // The table has its own touch switch, which has to follow the layer's state.
    m_table->setTouchEnabled(true);
}

void KXCardViewDebugLayer::disableLayer() {
    KXUILayer::disableLayer();
    m_table->setTouchEnabled(false);
}

engine::Size KXCardViewDebugLayer::cellSizeForTable(engine::TableView*) {
    return kCellSize;
}

engine::TableViewCell* KXCardViewDebugLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    // A recycled cell still holds its card view, so the layout is loaded only for new cells. If
    // loading gives no CardView, the cell is returned empty.
    if (!cell) {
        cell = engine::TableViewCell::create();
        if (auto* view = dynamic_cast<CardView*>(Tovin::LayoutLoader::createNodeByLayoutName("CardView"))) {
            view->setViewSize(kCardSize);
            cell->addChild(view, 0, kCardViewTag);
        }
    }
    // This runs for recycled cells too, which would otherwise keep showing the card of their
    // former index.
    if (auto* view = dynamic_cast<CardView*>(cell->getChildByTag(kCardViewTag))) view->setCardData(&m_cards.at(idx));
    return cell;
}

unsigned int KXCardViewDebugLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_cards.size());
}

void KXCardViewDebugLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    auto* details = dynamic_cast<CardDetailsView*>(Tovin::LayoutLoader::createNodeByLayoutName("CardDetails"));
    if (!details || !getManager()) return;
    // The cell's index is also the card's position in m_cards, the same mapping tableCellAtIndex
    // uses.
    details->setCardData(&m_cards.at(cell->getIdx()));
    details->createQuitMenu();
    getManager()->pushUILayer(details, true);
}
