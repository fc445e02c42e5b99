#pragma once

#include <string>

#include "core/KXApi.h"
#include "engine/ui/TableView.h"
#include "shell/KXTabView.h"

class KXNetwork;
namespace engine {
class Array;
}  // namespace engine

// The chat panel's donation log: the units guild-mates gave the player, newest first. The log's text is kept by
// the network cache, so the tab asks the server only while the cache has none.
class KXUIDonateLogLayer : public KXUIChatTab, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -105;
    static constexpr int kMenuPriority = -106;

    static KXUIDonateLogLayer* create() { return engine::createWithInit<KXUIDonateLogLayer>(); }

    ~KXUIDonateLogLayer() override;

    bool init() override;
    void onExit() override;
    void active() override;
    void loadDonateLog();
    // The log answer's text; one that does not parse as a log shows an empty list.
    void loadTable(const std::string& text);
    void receiveResponseForGetDonateLog(KXNetwork* network, KXApi::ResponseData* response);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    engine::TableView* getTable() const { return m_table; }
    unsigned int getRowCount() const { return m_rowCount; }
    bool isRequestPending() const { return m_sequence != 0; }

private:
    engine::Size m_rowSize;
    engine::TableView* m_table = nullptr;
    unsigned int m_rowCount = 0;
    engine::Array* m_log = nullptr;  // retained
    int m_sequence = 0;              // the log request out, 0 when none
};
