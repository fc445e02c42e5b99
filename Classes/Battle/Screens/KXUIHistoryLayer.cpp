/*
 * Shows battle-log rows in a vertical table, filled from JSON text. On entry the layer takes the
 * text from the network cache, or requests it when the cache is empty; a good response is stored
 * in the cache and read back, so both routes end in loadBattleLog. That method replaces the
 * retained row array and its count, which the table callbacks read from then on. A pending flag
 * and a sequence number track the open request so that leaving the layer can drop it.
 */
#include "Battle/Screens/KXUIHistoryLayer.h"

#include "Battle/Screens/BattleLogCell.h"
#include "core/KXApiUser.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using engine::Size;

KXUIHistoryLayer::~KXUIHistoryLayer() {
    if (m_rows) m_rows->release();
}

bool KXUIHistoryLayer::init() {
    if (!KXUITab::init()) return false;
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(BattleLogCell::kLayoutName);
    engine::LabelTTF* caption = KXUtil::createLabel(KXLocalizedString::get("UI_BATTLELOG_LABEL_COL1"), 28.0f);
    caption->setPosition(Point(640.0f - m_cellSize.width / 2.0f + 15.0f, 580.0f));
    addChild(caption);

    m_table = KXTableView::create(this, Size(m_cellSize.width, kTableHeight));
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    m_table->setPosition(Point(640.0f - m_cellSize.width / 2.0f + 5.0f, 30.0f));
    addChild(m_table);
    KXScrollViewItem* item = KXScrollViewItem::create(m_table);
    if (!item) return false;
    item->setTableDelegate(this);
    m_showDecks = true;
    return true;
}

void KXUIHistoryLayer::onEnter() {
    KXUITab::onEnter();
    // Rows loaded earlier survive leaving and entering again, so the cache and the network are
    // asked only while there are none.
    if (m_rows) return;
    const std::string& cached = KXNetwork::sharedNetrork()->getNetworkCache()->readBattleLog();
    if (cached.empty()) {
        getBattleLog();
    } else {
        loadBattleLog(cached);
    }
}

void KXUIHistoryLayer::onExit() {
    // A request still open on leaving is discarded by its sequence number. Clearing the flag lets
    // the next entry ask again, since getBattleLog returns early while it is set.
    if (m_pending) {
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
        m_pending = false;
        showNonBlockLoadingLayer(false);
    }
    KXUITab::onExit();
}

void KXUIHistoryLayer::quitLayer() {
    if (KXTabView* tabs = getTabView()) {
        tabs->quitLayer();
    } else {
        KXUITab::quitLayer();
    }
}

void KXUIHistoryLayer::loadBattleLog(const std::string& json) {
    engine::Dictionary* answer = KXJson::parseJsonToDictionary(json);
    auto* log = answer ? dynamic_cast<engine::Array*>(answer->objectForKey("log")) : nullptr;
    if (!log) {
        quitLayer();
        return;
    }
    // The new array is retained before the old one is released, so the swap holds even if both are
    // the same object.
    log->retain();
    if (m_rows) m_rows->release();
    m_rows = log;
    m_rowCount = static_cast<unsigned int>(log->count());
    engine::Log::info("battle log: %u rows", m_rowCount);
    m_table->reloadData();
    // Scrolls to the first row: with a view 520 high and content 1300 high the offset is -780,
    // which puts the top of the content at the top of the view.
    m_table->setContentOffset(
        Point(0.0f, m_table->getViewSize().height - m_table->getContainer()->getContentSize().height));
}

void KXUIHistoryLayer::getBattleLog() {
    if (m_pending) return;
    KXApiUser::getHistory(this, static_cast<KXApi::SEL_ApiResponse>(&KXUIHistoryLayer::receiveSResponseForGetHistory));
    m_pending = true;
    // Read straight after the request is issued; another request in between would make onExit
    // discard the wrong connection.
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
    showNonBlockLoadingLayer(true);
}

void KXUIHistoryLayer::receiveSResponseForGetHistory(KXNetwork* network, KXApi::ResponseData* response) {
    showNonBlockLoadingLayer(false);
    if (response->status != 200) {
        showFaildLoadingLabel(true);
        return;
    }
    m_pending = false;
    KXNetworkCache* cache = network->getNetworkCache();
    cache->updateBattleLog(response->body);
    loadBattleLog(cache->readBattleLog());
}

Size KXUIHistoryLayer::cellSizeForTable(engine::TableView* /*table*/) {
    return m_cellSize;
}

engine::TableViewCell* KXUIHistoryLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    // The cast gives null both for an empty reuse queue and for a plain fallback cell, and either
    // way a fresh cell is built from the layout.
    auto* cell = dynamic_cast<BattleLogCell*>(table->dequeueCell());
    if (!cell)
        cell = dynamic_cast<BattleLogCell*>(Tovin::LayoutLoader::createNodeByLayoutName(BattleLogCell::kLayoutName));
    if (!cell) return engine::TableViewCell::create();
    if (m_rows && idx < m_rows->count()) {
        cell->cellUpdate(dynamic_cast<const engine::Dictionary*>(m_rows->items()[idx]), m_showDecks);
    }
    return cell;
}

unsigned int KXUIHistoryLayer::numberOfCellsInTableView(engine::TableView* /*table*/) {
    return m_rowCount;
}

void KXUIHistoryLayer::tableCellTouched(engine::TableView* /*table*/, engine::TableViewCell* /*cell*/) {}
