/*
 * Shows the donation log in a table, taken from the network cache when a text is kept there and
 * requested from the server otherwise. Both ways end in loadTable(), which parses the text, holds
 * the array and reloads the table; the table then asks this layer for the row count and the cells.
 * m_sequence is nonzero while a request is pending, and guards against a second request as well as
 * telling onExit() what to discard.
 */
#include "UILayer/Guild/KXUIDonateLogLayer.h"

#include "UILayer/Guild/DonateCell.h"
#include "core/KXApiGuild.h"
#include "core/KXNetwork.h"
#include "core/KXNetworkCache.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXMenu.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

const engine::Size kTableSize{760.0f, 490.0f};
const Point kTablePosition{50.0f, 25.0f};

KXNetworkCache* networkCache() {
    return KXNetwork::sharedNetrork()->getNetworkCache();
}

}  // namespace

KXUIDonateLogLayer::~KXUIDonateLogLayer() {
    // Balances the retain() in loadTable().
    if (m_log) m_log->release();
}

bool KXUIDonateLogLayer::init() {
    if (!KXUIChatTab::init()) return false;
    setTouchPriority(kTouchPriority);
    if (m_defaultMenu) m_defaultMenu->setTouchPriority(kMenuPriority);
    // Set before the table is created with this layer as its source, so that cellSizeForTable()
    // has the right answer from the start.
    m_rowSize = DonateCell::cellSize();
    m_table = KXTableView::create(this, kTableSize);
    if (!m_table) return false;
    m_table->setDirection(engine::ScrollView::Direction::Vertical);
    m_table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    m_table->setTouchPriority(kTouchPriority);
    m_table->setPosition(kTablePosition);
    m_table->setDelegate(this);
    addChild(m_table);
    if (engine::Node* line = KXUtil::createPlaneLine(kTableSize.width, engine::Color3B::WHITE)) {
        line->setPosition(kTablePosition + Point(kTableSize.width / 2.0f, kTableSize.height + 5.0f));
        addChild(line);
    }
    return true;
}

void KXUIDonateLogLayer::onExit() {
    if (m_sequence != 0) {
        // A pending answer must not reach a layer that has left the screen. The network is looked
        // up without creating it, as it may no longer exist.
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
        m_sequence = 0;
        KXHomeScreen::hideConnecting(this);
    }
    KXUIChatTab::onExit();
}

void KXUIDonateLogLayer::active() {
    loadDonateLog();
}

void KXUIDonateLogLayer::loadDonateLog() {
    // An empty text counts as nothing kept. A kept log is shown without a new request.
    const std::string& kept = networkCache()->getDonateLog();
    if (!kept.empty()) {
        loadTable(kept);
        return;
    }
    // A second request would overwrite the number of the first, which onExit() could then no
    // longer discard.
    if (m_sequence != 0) return;
    KXHomeScreen::showConnecting(this);
    KXApiGuild::getDonateHistory(this, api_response_selector(KXUIDonateLogLayer::receiveResponseForGetDonateLog));
    // Read directly after the request, because another request in between would make its own
    // number the current one.
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void KXUIDonateLogLayer::receiveResponseForGetDonateLog(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared before the answer is checked, so that after a failed one loadDonateLog() can ask
    // again; the table then keeps its rows.
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
    if (!KXApi::isValidSyncResponse(response)) return;
    networkCache()->updateDonateLog(response->body);
    loadTable(response->body);
}

void KXUIDonateLogLayer::loadTable(const std::string& text) {
    engine::Array* log = KXNetworkCache::parseDonateLogArray(text);
    // The new array is retained before the old one is released, so the code stays correct even if
    // both were the same object.
    log->retain();
    if (m_log) m_log->release();
    m_log = log;
    m_rowCount = static_cast<unsigned int>(log->count());
    engine::Log::info("donation log: %u rows", m_rowCount);
    // Needs m_log and m_rowCount in place, since the table asks for them. The offset below uses
    // the container's height after the reload: in the view of 490, a container of 1000 gives -510
    // and one of 300 gives 190.
    m_table->reloadData();
    // The newest row at the top of the view, however long the list has become.
    m_table->setContentOffset(
        Point(0.0f, m_table->getViewSize().height - m_table->getContainer()->getContentSize().height));
}

engine::Size KXUIDonateLogLayer::cellSizeForTable(engine::TableView*) {
    return m_rowSize;
}

engine::TableViewCell* KXUIDonateLogLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<DonateCell*>(table->dequeueCell());
    if (!cell) cell = DonateCell::create();
    if (!cell) return engine::TableViewCell::create();
    const auto* entry =
        m_log && idx < m_log->count() ? dynamic_cast<const engine::Dictionary*>(m_log->objectAtIndex(idx)) : nullptr;
    // Called for an unusable entry too, with null, because a dequeued cell may still show another
    // row.
    cell->updateContent(entry ? dynamic_cast<const engine::Dictionary*>(entry->objectForKey("content")) : nullptr);
    return cell;
}

unsigned int KXUIDonateLogLayer::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

void KXUIDonateLogLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
