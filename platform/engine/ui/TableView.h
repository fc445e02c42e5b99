#pragma once

#include <climits>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

// A cell of a table: a node that knows its row.
class TableViewCell : public Node {
public:
    static constexpr unsigned int kInvalidIndex = UINT_MAX;
    static TableViewCell* create() { return createWithInit<TableViewCell>(); }
    unsigned int getIdx() const { return m_idx; }
    void setIdx(unsigned int idx) { m_idx = idx; }
    void reset() { m_idx = kInvalidIndex; }

private:
    unsigned int m_idx = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // One size for every cell, unless tableCellSizeForIndex is overridden.
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned int /*idx*/) { return cellSizeForTable(table); }
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned int idx) = 0;
    virtual unsigned int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* /*view*/) override {}
    // On the end of a touch that did not move.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

// A scroll view whose container holds the visible cells of a data source. Cell i lies, along the table's
// direction, after the cells before it: horizontally at x = the widths before it; vertically, filled
// top-down, at y = content height - the heights up to and including it; bottom-up at y = the heights before
// it. Cells that scroll out are recycled (dequeueCell hands them back) and the newly visible ones asked for,
// before the delegate hears "did scroll". The first layout shows the first row; reloads keep the offset.
class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    ~TableView() override;
    bool initWithViewSize(const Size& viewSize, Node* container) override;

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    // The table's delegate is also its scroll-view delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_tableDelegate; }
    // A new direction or fill order lays the table out again from its first row.
    void setDirection(Direction direction) override;
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    // Recycles every cell, recomputes positions and content size and asks for the visible cells.
    void reloadData();
    // A recycled cell, or null.
    TableViewCell* dequeueCell();
    // The visible cell of that row, or null.
    TableViewCell* cellAtIndex(unsigned int idx) const;
    void updateCellAtIndex(unsigned int idx);
    // The row at a point of the container's space, or TableViewCell::kInvalidIndex.
    unsigned int indexFromOffset(const Point& offset) const;
    // The origin of a row in the container's space.
    Point offsetFromIndex(unsigned int idx) const;
    const std::vector<TableViewCell*>& visibleCells() const { return m_usedCells; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void scrollViewDidScroll() override;

private:
    void computePositions();
    void updateVisibleCells();
    void recycle(TableViewCell* cell);
    void placeCell(unsigned int idx);
    // The position of a row along the fill direction, measured from the first row.
    float fillCoordinate(const Point& offset) const;
    void endTouchedCell(bool touched);

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::BottomUp;
    std::vector<float> m_positions;            // n + 1 prefix sums along the direction
    std::vector<TableViewCell*> m_usedCells;   // retained, ascending index
    std::vector<TableViewCell*> m_freedCells;  // retained
    TableViewCell* m_touchedCell = nullptr;    // retained while a touch is on it
    bool m_laidOut = false;
    bool m_updating = false;
};

}  // namespace engine
