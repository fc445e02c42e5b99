/*
 * A table view that shrinks the touched cell and holds back scrolling until the finger has passed
 * a drag threshold. Touch-down records the start point and the shrunken cell; moves reach the
 * engine's table only past the threshold; release, cancel or a real scroll restores the cell. The
 * index of the shrunken cell is the state these handlers share, with -1 meaning none.
 */
#include "shell/KXTableView.h"

#include "core/KXDevice.h"
#include "engine/touch/Touch.h"

using namespace engine;

namespace {
// The lists are laid out for the design width, whatever the table's own view width.
constexpr float kDesignWidth = 1280.0f;
}  // namespace

KXTableView* KXTableView::create(TableViewDataSource* dataSource, const Size& size) {
    auto* table = new KXTableView();
    table->setDataSource(dataSource);
    if (!table->initWithViewSize(size, nullptr)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

// Ten cells of 200 make 2000: index 2 leaves 1600 from that cell on, so the offset is -400; index
// 5 leaves only 1000, so it stops at -720, the last cell flush right. A list narrower than 1280
// stays at 0.
void KXTableView::showCellByIndex(int index) {
    TableViewDataSource* source = getDataSource();
    if (!source) return;
    const float count = static_cast<float>(source->numberOfCellsInTableView(this));
    const float width = source->cellSizeForTable(this).width;
    Point offset(0, 0);
    if (count * width >= kDesignWidth) {
        if ((count - static_cast<float>(index)) * width < kDesignWidth) {
            offset.x = -(count * width - kDesignWidth);
        } else {
            offset.x = -static_cast<float>(index) * width;
        }
    }
    setContentOffset(offset, false);
}

Point KXTableView::touchPointInContent(Touch* touch) const {
    return getContainer()->convertToNodeSpace(touch->getLocation());
}

bool KXTableView::isOverThreshold(const Point& point) {
    return getDirection() == Direction::Horizontal ? m_threshold.isOverTouchThresholdX(point)
                                                   : m_threshold.isOverTouchThresholdY(point);
}

bool KXTableView::onTouchBegan(Touch* touch) {
    if (!TableView::onTouchBegan(touch)) return false;
    const Point point = touchPointInContent(touch);
    m_threshold.reset(point);
    // While a cell is still shrunk, another touch does not shrink a second one, since only one
    // index is remembered for restoring.
    if (m_highlightedCell < 0) {
        const unsigned int index = indexFromOffset(point);
        TableViewCell* cell = index == TableViewCell::kInvalidIndex ? nullptr : cellAtIndex(index);
        if (cell) {
            cell->setScale(kPressedCellScale);
            m_highlightedCell = static_cast<int>(index);
        }
    }
    return true;
}

void KXTableView::onTouchMoved(Touch* touch) {
    // Moves below the threshold never reach the base class, so a slightly shaky tap does not
    // scroll the list.
    if (!isOverThreshold(touchPointInContent(touch))) return;
    TableView::onTouchMoved(touch);
    m_scrollDistance = m_scrollDistance * KXDevice::getDeviceDIPScale();
    if (m_highlightedCell >= 0 && isTouchMoved()) restoreHighlightedCell();
}

void KXTableView::onTouchEnded(Touch* touch) {
    restoreHighlightedCell();
    TableView::onTouchEnded(touch);
}

// A cancelled touch (another gesture or a popup took it) must not leave a cell shrunk.
void KXTableView::onTouchCancelled(Touch* touch) {
    restoreHighlightedCell();
    TableView::onTouchCancelled(touch);
}

void KXTableView::restoreHighlightedCell() {
    if (m_highlightedCell < 0) return;
    // The cell may have been recycled while the list moved.
    if (TableViewCell* cell = cellAtIndex(static_cast<unsigned int>(m_highlightedCell))) cell->setScale(1.0f);
    // Cleared even when the cell is gone; otherwise the next touch could not shrink one.
    m_highlightedCell = -1;
}
