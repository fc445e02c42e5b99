/*
 * Fills a table with one hero per master record and opens a status view for the touched row. The
 * heroes are created during init and kept in m_heroes; rows and status view are handed addresses
 * into that vector, so it has to stay unchanged after the table is loaded. Rows and status view
 * come from named layouts, and the status view is pushed on the manager that holds this layer.
 */
#include "debug/KXHeroViewDebugLayer.h"

#include "Hero/HeroDataManager.h"
#include "Hero/View/HeroListCell.h"
#include "Hero/View/HeroStatusView.h"
#include "core/KXGameParameter.h"
#include "core/KXHeroData.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace {

const engine::Size kTableSize{1000.0f, 500.0f};

}  // namespace

KXHeroViewDebugLayer* KXHeroViewDebugLayer::create() {
    return engine::createWithInit<KXHeroViewDebugLayer>();
}

KXHeroViewDebugLayer::KXHeroViewDebugLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXHeroViewDebugLayer::init() {
    if (!KXUILayer::init()) return false;
    createQuitMenu();
    for (const KXHeroData& record : KXGameParameter::sharedParameter()->getHeroTable()) {
        m_heroes.push_back(Tovin::HeroDataManager::createData(record.TypeId, 1, 1, 1));
    }
    // Read once from the row layout, since the table asks for the size through cellSizeForTable.
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize("HeroListCell");
    m_table = KXTableView::create(this, kTableSize);
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setDelegate(this);
    m_table->setPosition(engine::Point(140.0f, 50.0f));
    m_table->setTouchPriority(kTouchPriority);
    addChild(m_table);
    m_table->reloadData();
    return true;
}

// The table has a touch switch of its own, so it is set along with the layer's here and in
// disableLayer. Both need the table that init creates.
void KXHeroViewDebugLayer::enableLayer() {
    KXUILayer::enableLayer();
    m_table->setTouchEnabled(true);
}

void KXHeroViewDebugLayer::disableLayer() {
    KXUILayer::disableLayer();
    m_table->setTouchEnabled(false);
}

engine::Size KXHeroViewDebugLayer::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

engine::TableViewCell* KXHeroViewDebugLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // An empty queue gives null, which the cast passes on, so the layout is loaded only when no
    // row can be reused.
    auto* cell = dynamic_cast<HeroListCell*>(table->dequeueCell());
    if (!cell) cell = dynamic_cast<HeroListCell*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroListCell"));
    // A missing layout still gives the table its row.
    if (!cell) cell = HeroListCell::create();
    cell->setHeroData(&m_heroes.at(idx));
    return cell;
}

unsigned int KXHeroViewDebugLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_heroes.size());
}

void KXHeroViewDebugLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    auto* status = dynamic_cast<HeroStatusView*>(Tovin::LayoutLoader::createNodeByLayoutName("HeroStatusView"));
    // Without a layout or a manager there is nowhere to show the status, and the touch has no
    // effect.
    if (!status || !getManager()) return;
    // The row's index equals the hero's index. Data and view type are set before the push, so the
    // view is filled when the manager receives it.
    status->setHeroData(&m_heroes.at(cell->getIdx()));
    status->setViewType(kStatusViewType, 0);
    getManager()->pushUILayer(status, true);
}
