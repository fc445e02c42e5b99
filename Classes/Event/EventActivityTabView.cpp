/*
 * Fetches the raid log and lists it in a table that takes the place of the layout's scroll view.
 * active shows the entries already held or sends a request; the answer refills m_entries and ends
 * in reloadView. m_sequence marks a request under way and ties the connecting display to it, so
 * the answer and onExit each clear it and hide that display.
 */
#include "Event/EventActivityTabView.h"

#include "Event/EventActivityTabCell.h"
#include "Event/EventActivityView.h"
#include "core/KXApiRaidBoss.h"
#include "core/KXJson.h"
#include "core/KXNetwork.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXHomeScreen.h"
#include "shell/KXTableView.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;

bool EventActivityTabView::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this || name != "tableView") return false;
    return KX_BIND_LAYOUT_MEMBER(m_layoutScroll, node);
}

void EventActivityTabView::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    // Measured once from the cell's layout; the table gets this size for every row.
    m_cellSize = Tovin::LayoutLoader::getLayoutNodeSize(EventActivityTabCell::kLayoutName);
    if (!m_layoutScroll) return;
    m_tableView = KXTableView::create(this, m_layoutScroll->getViewSize());
    if (m_tableView) {
        // The helper puts the table one touch step ahead of the priority it is given.
        Tovin::LayoutLoader::replaceScrollToTable(m_layoutScroll, m_tableView, kTouchPriority + 1);
        m_tableView->setDirection(engine::ScrollView::Direction::Vertical);
        m_tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
        m_tableView->setDelegate(this);
    } else {
        m_layoutScroll->removeFromParent();
    }
    // The scroll view was a placeholder and has been replaced or removed by now. With the pointer
    // cleared, a further load stops at the check above.
    m_layoutScroll = nullptr;
}

void EventActivityTabView::onExit() {
    if (m_sequence != 0) {
        // The answer is addressed to this tab, so it must not arrive after the tab has left the
        // scene.
        if (KXNetwork* network = KXNetwork::existingNetwork()) network->discardConnection(m_sequence);
        m_sequence = 0;
        KXHomeScreen::hideConnecting(this);
    }
    KXUIChatTab::onExit();
}

void EventActivityTabView::active() {
    // An empty log is not remembered as an answer: the next activation asks again.
    if (!m_entries.empty()) {
        reloadView();
        return;
    }
    getSupportQue();
}

void EventActivityTabView::getSupportQue() {
    // One request at a time: a second activation while the log is on its way waits for the same answer.
    if (m_sequence != 0) return;
    KXHomeScreen::showConnecting(this);
    KXApiRaidBoss::getRaidBossLog(this, api_response_selector(EventActivityTabView::receiveSResponseForGetBossSupport));
    // Read directly after the request is sent, since another request in between would change the
    // current sequence.
    m_sequence = KXNetwork::sharedNetrork()->getCurrentSequence();
}

void EventActivityTabView::receiveSResponseForGetBossSupport(KXNetwork*, KXApi::ResponseData* response) {
    // Cleared first, so onExit neither discards a finished request nor hides the connecting
    // display a second time.
    m_sequence = 0;
    KXHomeScreen::hideConnecting(this);
    m_entries.clear();
    // Any status other than 200 leaves the answer null, and the list ends up empty.
    const engine::Dictionary* answer =
        response->status == 200 ? KXJson::parseJsonToDictionary(response->body) : nullptr;
    const auto* log = answer ? dynamic_cast<const engine::Array*>(answer->objectForKey("log")) : nullptr;
    if (log) {
        for (engine::Ref* item : log->items()) {
            if (const auto* entry = dynamic_cast<const engine::Dictionary*>(item)) {
                m_entries.push_back(EventActivityView::getCellInfoByDictionary(entry));
            }
        }
    }
    engine::Log::info("raid log tab: %zu rows", m_entries.size());
    reloadView();
}

void EventActivityTabView::reloadView() {
    // Set before reloadData, during which the table may ask for the count.
    m_rowCount = static_cast<unsigned int>(m_entries.size());
    if (!m_tableView) return;
    m_tableView->reloadData();
    // The newest entry at the top of the view, however long the list has become.
    KXUtil::scrollToTop(m_tableView);
}

engine::Size EventActivityTabView::cellSizeForTable(engine::TableView*) {
    return m_cellSize;
}

engine::TableViewCell* EventActivityTabView::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* cell = dynamic_cast<EventActivityTabCell*>(table->dequeueCell());
    if (!cell) {
        cell = dynamic_cast<EventActivityTabCell*>(
            Tovin::LayoutLoader::createNodeByLayoutName(EventActivityTabCell::kLayoutName));
    }
    // The table still gets a cell, though a blank one, when the layout cannot be created.
    if (!cell) return engine::TableViewCell::create();
    if (idx < m_entries.size()) cell->cellUpdate(m_entries[idx]);
    return cell;
}

unsigned int EventActivityTabView::numberOfCellsInTableView(engine::TableView*) {
    return m_rowCount;
}

void EventActivityTabView::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
