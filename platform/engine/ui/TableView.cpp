/*
 * Keeps cells only for the rows that overlap the view and reuses them as the content scrolls.
 * computePositions caches the running sum of the row sizes, and updateVisibleCells searches it for
 * the visible range, recycles cells outside and asks the data source for the missing ones.
 * Scrolling arrives through the scrollViewDidScroll override. Because the sums are cached, a
 * change in the number or size of rows needs reloadData. A cell's reference moves between the used
 * list, sorted by index, and the freed list.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/touch/Touch.h"

namespace engine {

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* table = new TableView();
    // Set before the init call, which already loads the rows through the data source.
    table->m_dataSource = dataSource;
    if (!table->initWithViewSize(viewSize, container)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

TableView::~TableView() {
    for (TableViewCell* cell : m_usedCells) cell->release();
    for (TableViewCell* cell : m_freedCells) cell->release();
    safeRelease(m_touchedCell);
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) return false;
    // Calls the base version so that the direction is set without a reload of its own; the one
    // below does the loading.
    ScrollView::setDirection(Direction::Vertical);
    reloadData();
    return true;
}

// The delegate is stored twice: here for cell events and in the base for scroll events.
void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setDirection(Direction direction) {
    if (direction == getDirection()) return;
    ScrollView::setDirection(direction);
    // Makes the reload return to the first row, since the old offset means nothing along another
    // axis. A plain reloadData keeps the offset.
    m_laidOut = false;
    reloadData();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    m_laidOut = false;
    reloadData();
}

void TableView::computePositions() {
    const unsigned int count = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    const bool horizontal = getDirection() == Direction::Horizontal;
    // The leading 0 gives one entry more than there are rows: sizes 40, 60 and 50 become 0, 40,
    // 100, 150, and row i spans entries i to i + 1.
    m_positions.assign(1, 0.0f);
    for (unsigned int i = 0; i < count; ++i) {
        const Size size = m_dataSource->tableCellSizeForIndex(this, i);
        m_positions.push_back(m_positions.back() + (horizontal ? size.width : size.height));
    }
    const Size& view = getViewSize();
    ScrollView::setContentSize(horizontal ? Size(m_positions.back(), view.height)
                                          : Size(view.width, m_positions.back()));
}

void TableView::reloadData() {
    // Works on a copy because recycle erases from m_usedCells.
    std::vector<TableViewCell*> used = m_usedCells;
    for (TableViewCell* cell : used) recycle(cell);
    computePositions();
    if (!m_laidOut) {
        m_laidOut = true;
        const bool topDown = getDirection() != Direction::Horizontal && m_fillOrder == VerticalFillOrder::TopDown;
        // With content 500 high in a view of 200, top-down starts at -300, showing the top, and
        // bottom-up at 0. Content only 100 high starts at 100 in both orders.
        const Point first = getDirection() == Direction::Horizontal ? Point::ZERO
                            : topDown ? Point(0.0f, getViewSize().height - getContentSize().height)
                                      : Point(0.0f, maxContainerOffset().y);
        getContainer()->setPosition(first);
    }
    // The container was moved directly, so this single call both fills in the visible cells and
    // informs the delegate.
    scrollViewDidScroll();
}

// Hands out the cell that was freed longest ago, or null when none is free and the data source has
// to make one.
TableViewCell* TableView::dequeueCell() {
    if (m_freedCells.empty()) return nullptr;
    TableViewCell* cell = m_freedCells.front();
    m_freedCells.erase(m_freedCells.begin());
    cell->autorelease();  // the freed list's reference goes to the caller's frame
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned int idx) const {
    for (TableViewCell* cell : m_usedCells) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(unsigned int idx) {
    if (idx + 1 >= m_positions.size()) return;
    // Recycling comes first so that the data source can dequeue this very cell for the new
    // content. The row is then placed even if it is out of view, and the next visible update
    // recycles it again.
    if (TableViewCell* cell = cellAtIndex(idx)) recycle(cell);
    placeCell(idx);
}

// Turns a point in the container into a distance from the start of row 0. Top-down flips y: at
// content height 150, a y of 130 becomes 20.
float TableView::fillCoordinate(const Point& offset) const {
    if (getDirection() == Direction::Horizontal) return offset.x;
    return m_fillOrder == VerticalFillOrder::TopDown ? getContentSize().height - offset.y : offset.y;
}

unsigned int TableView::indexFromOffset(const Point& offset) const {
    const std::size_t count = m_positions.size() - 1;
    const float u = fillCoordinate(offset);
    if (count == 0 || u < 0.0f || u > m_positions.back()) return TableViewCell::kInvalidIndex;
    // With edges 0, 40, 100, 150, a distance of 40 finds the entry 100 and yields row 1, so a
    // shared edge belongs to the later row. A distance of exactly 150 would yield 3 and is capped
    // to the last row, 2.
    auto above = std::upper_bound(m_positions.begin(), m_positions.end(), u);
    const auto idx = static_cast<std::size_t>(above - m_positions.begin()) - 1;
    return static_cast<unsigned int>(std::min(idx, count - 1));
}

Point TableView::offsetFromIndex(unsigned int idx) const {
    if (idx + 1 >= m_positions.size()) return Point::ZERO;
    if (getDirection() == Direction::Horizontal) return Point(m_positions[idx], 0.0f);
    if (m_fillOrder == VerticalFillOrder::TopDown) {
        // The cell is anchored at its bottom-left corner, so its far edge counts: in content 150
        // high, a first row of 40 sits at y = 110.
        return Point(0.0f, getContentSize().height - m_positions[idx + 1]);
    }
    return Point(0.0f, m_positions[idx]);
}

void TableView::scrollViewDidScroll() {
    // Cells are brought up to date first, so a delegate told of the scroll finds the cells of the
    // new offset.
    updateVisibleCells();
    ScrollView::scrollViewDidScroll();
}

void TableView::updateVisibleCells() {
    // The data source and delegate are called during the pass; if they scroll the table, a nested
    // pass would alter the cell lists in the middle of this one.
    if (m_updating || m_positions.empty()) return;
    m_updating = true;
    const Point offset = getContentOffset();
    const Size& view = getViewSize();
    float low = 0.0f;
    float high = 0.0f;
    if (getDirection() == Direction::Horizontal) {
        low = -offset.x;
        high = low + view.width;
    } else if (m_fillOrder == VerticalFillOrder::TopDown) {
        // With content 500, view 200 and offset -300, the range is 0 to 200, measured from the
        // top.
        high = getContentSize().height + offset.y;
        low = high - view.height;
    } else {
        low = -offset.y;
        high = low + view.height;
    }
    // Row i shows when it overlaps (low, high): positions[i] < high and positions[i + 1] > low.
    const std::size_t count = m_positions.size() - 1;
    // Searches the rows' end edges for the first one beyond low, and below the start edges for the
    // first one at or past high. With edges 0, 40, 100, 150 and a range of 40 to 100, first is 1
    // and last is 2, so only row 1 shows.
    const auto first = static_cast<std::size_t>(std::upper_bound(m_positions.begin() + 1, m_positions.end(), low) -
                                                (m_positions.begin() + 1));
    const auto last = static_cast<std::size_t>(std::lower_bound(m_positions.begin(), m_positions.end() - 1, high) -
                                               m_positions.begin());  // one past the last visible row
    std::vector<TableViewCell*> used = m_usedCells;
    // Cells leaving the view are freed before new rows are placed, so the data source can reuse
    // them in the same pass.
    for (TableViewCell* cell : used) {
        if (cell->getIdx() < first || cell->getIdx() >= last) recycle(cell);
    }
    for (std::size_t idx = first; idx < last && idx < count; ++idx) {
        if (!cellAtIndex(static_cast<unsigned int>(idx))) placeCell(static_cast<unsigned int>(idx));
    }
    m_updating = false;
}

void TableView::recycle(TableViewCell* cell) {
    auto found = std::find(m_usedCells.begin(), m_usedCells.end(), cell);
    if (found == m_usedCells.end()) return;
    m_usedCells.erase(found);
    // The delegate hears of it while the cell still has its contents and parent, before removal
    // and reset.
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(this, cell);
    if (cell->getParent()) cell->removeFromParentAndCleanup(true);
    cell->reset();
    m_freedCells.push_back(cell);  // the used list's reference moves here
}

void TableView::placeCell(unsigned int idx) {
    if (!m_dataSource) return;
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    // A cell already serving a row is refused, leaving this row empty, as one node cannot stand in
    // two places.
    if (!cell || std::find(m_usedCells.begin(), m_usedCells.end(), cell) != m_usedCells.end()) return;
    auto freed = std::find(m_freedCells.begin(), m_freedCells.end(), cell);
    if (freed != m_freedCells.end()) {
        m_freedCells.erase(freed);  // handed out again without dequeueCell: its reference moves back
    } else {
        cell->retain();
    }
    // The index has to be set before the insertion below, because the used list is ordered by it.
    cell->setIdx(idx);
    cell->setAnchorPoint(Point::ZERO);
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getContainer()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    auto at = std::lower_bound(m_usedCells.begin(), m_usedCells.end(), idx,
                               [](const TableViewCell* c, unsigned int i) { return c->getIdx() < i; });
    m_usedCells.insert(at, cell);
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    // Converting to the container's space takes the scroll offset into account, so the point can
    // be matched with rows directly.
    const Point point = getContainer()->convertToNodeSpace(touch->getLocation());
    const unsigned int idx = indexFromOffset(point);
    TableViewCell* cell = idx == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(idx);
    // Held by its own reference, because a reload or scroll may recycle the cell while the finger
    // is still down.
    assignRetained(m_touchedCell, cell);
    if (m_touchedCell && m_tableDelegate) m_tableDelegate->tableCellHighlight(this, m_touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // The base call has just updated the moved flag. The first real movement turns the tap into a
    // drag and removes the highlight without reporting a touch.
    if (m_touchedCell && isTouchMoved()) endTouchedCell(false);
}

void TableView::onTouchEnded(Touch* touch) {
    retain();  // the touched-cell handler may remove or rebuild the table
    if (m_touchedCell) endTouchedCell(!isTouchMoved());
    ScrollView::onTouchEnded(touch);
    release();
}

void TableView::onTouchCancelled(Touch* touch) {
    if (m_touchedCell) endTouchedCell(false);
    ScrollView::onTouchCancelled(touch);
}

// Requires a touched cell, which the callers check. Unhighlight comes before the touch report, and
// a cancelled or dragged touch gets only the former.
void TableView::endTouchedCell(bool touched) {
    TableViewCell* cell = m_touchedCell;
    // Cleared before the delegate runs, so a handler that leads back here cannot end the same cell
    // twice.
    m_touchedCell = nullptr;  // the reference stays with this call
    if (m_tableDelegate) {
        m_tableDelegate->tableCellUnhighlight(this, cell);
        if (touched) m_tableDelegate->tableCellTouched(this, cell);
    }
    cell->release();
}

}  // namespace engine
