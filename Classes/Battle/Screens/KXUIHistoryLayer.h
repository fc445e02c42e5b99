#pragma once

#include <string>

#include "core/KXApi.h"
#include "engine/ui/TableView.h"
#include "shell/KXTabView.h"

namespace engine {
class Array;
}

class KXNetwork;

// The battle log, the page of the battle-log tab view: the attacks on the player's camp from the network
// cache, or from the history request when the cache holds none.
class KXUIHistoryLayer : public KXUITab, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -120;
    static constexpr float kTableHeight = 520.0f;

    static KXUIHistoryLayer* create() { return engine::createWithInit<KXUIHistoryLayer>(); }

    KXUIHistoryLayer() : KXUITab(kTouchPriority) {}
    ~KXUIHistoryLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    // As a page of the tab view, closing closes the whole view.
    void quitLayer() override;

    virtual void loadBattleLog(const std::string& json);
    void getBattleLog();
    void receiveSResponseForGetHistory(KXNetwork* network, KXApi::ResponseData* response);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    engine::TableView* getTable() const { return m_table; }
    unsigned int getRowCount() const { return m_rowCount; }
    bool isRequestPending() const { return m_pending; }

private:
    engine::Array* m_rows = nullptr;  // retained
    engine::TableView* m_table = nullptr;
    engine::Size m_cellSize;
    unsigned int m_rowCount = 0;
    bool m_pending = false;
    int m_sequence = 0;
    bool m_showDecks = true;
};
