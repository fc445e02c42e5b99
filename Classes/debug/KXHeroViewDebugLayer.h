/*
 * Declares a layer that serves as data source and delegate of its own table and owns the heroes
 * the rows show. Its enable and disable overrides exist to carry the layer's state over to that
 * table.
 */
#pragma once

#include <vector>

#include "Hero/HeroData.h"
#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

class KXTableView;

// Browses every hero in the hero list's rows; touching one opens its status.
class KXHeroViewDebugLayer : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr int kStatusViewType = 1;

    static KXHeroViewDebugLayer* create();

    KXHeroViewDebugLayer();
    bool init() override;
    void enableLayer() override;
    void disableLayer() override;

    const std::vector<Tovin::HeroData>& getHeroes() const { return m_heroes; }
    KXTableView* getTable() const { return m_table; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    // Rows and status views receive pointers to these elements; adding or removing one while they
    // are open could leave the pointers dangling.
    std::vector<Tovin::HeroData> m_heroes;
    KXTableView* m_table = nullptr;
    // Taken from the row layout during init; the table has to be loaded after it is set.
    engine::Size m_cellSize;
};
