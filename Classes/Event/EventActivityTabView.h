/*
 * Declares a chat tab that is its own table's data source and delegate and also receives its
 * layout's members. Control runs from active through getSupportQue to the response handler and on
 * to reloadView. The entries are kept between activations, so returning to the tab needs no new
 * request once some have arrived.
 */
#pragma once

#include <string>
#include <vector>

#include "Event/EventActivityCell.h"
#include "core/KXApi.h"
#include "engine/layout/LayoutInterfaces.h"
#include "engine/ui/TableView.h"
#include "shell/KXLayoutClass.h"
#include "shell/KXTabView.h"

class KXNetwork;
namespace engine {
class ScrollView;
}  // namespace engine

// The chat panel's raid tab: the whole raid log, every kind of entry, asked for once while the tab has none.
class EventActivityTabView : public KXUIChatTab,
                             public engine::TableViewDataSource,
                             public engine::TableViewDelegate,
                             public engine::LayoutMemberAssigner,
                             public engine::LayoutNodeLoadedListener {
public:
    static EventActivityTabView* create() { return engine::createWithInit<EventActivityTabView>(); }

    void active() override;
    void reloadView() override;
    // Does nothing while an earlier request is still out.
    void getSupportQue();
    // Replaces the held entries even when the request failed.
    void receiveSResponseForGetBossSupport(KXNetwork* network, KXApi::ResponseData* response);

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
    void onExit() override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const std::vector<EventActivityCell::CellInfo>& getEntries() const { return m_entries; }
    unsigned int getRowCount() const { return m_rowCount; }
    engine::TableView* getTableView() const { return m_tableView; }
    bool isRequestPending() const { return m_sequence != 0; }

private:
    engine::Size m_cellSize;
    // In the order of the answer; a row index is an index into this list.
    std::vector<EventActivityCell::CellInfo> m_entries;
    // Size of m_entries at the last reloadView, which is the count the table is told.
    unsigned int m_rowCount = 0;
    // Bound by the layout and null again once onNodeLoaded has put the table in its place.
    engine::ScrollView* m_layoutScroll = nullptr;
    // Stays null if the table could not be created; the entries are then still loaded but not
    // listed.
    engine::TableView* m_tableView = nullptr;
    int m_sequence = 0;  // the log request out, 0 when none
};

KX_LAYOUT_LOADER(EventActivityTabViewLoader, EventActivityTabView, engine::LayerLoader)
