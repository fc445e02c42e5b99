/*
 * Declares a layer that acts as its own table's data source and delegate: the table asks it for
 * the row count, the row size and the cells, and reports touches back to it. The records stay in
 * the layer, so an index is the link between a row and its record.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "Card/CardManager.h"
#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

class KXTableView;

// Browses every card record in its card layout; touching one opens its details.
class KXCardViewDebugLayer : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -1000;
    // The records listed: the first ones of the card table.
    static constexpr std::size_t kCardLimit = 500;
    static constexpr int kCardViewTag = 1;

    static KXCardViewDebugLayer* create();

    KXCardViewDebugLayer();
    bool init() override;
    void enableLayer() override;
    void disableLayer() override;

    // The reference points into the layer and must not be kept longer than the layer itself.
    const std::vector<Tovin::CardManager::CardData>& getCards() const { return m_cards; }
    KXTableView* getTable() const { return m_table; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    std::vector<Tovin::CardManager::CardData> m_cards;
    KXTableView* m_table = nullptr;
};
