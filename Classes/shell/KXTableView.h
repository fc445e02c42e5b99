#pragma once

#include "engine/ui/TableView.h"
#include "shell/KXTouchThreshold.h"

// The engine's table with the game's touch feel: a touched cell shrinks a little, the list only scrolls once the
// finger has passed the drag threshold along the table's axis, and a fling travels further on denser screens.
class KXTableView : public engine::TableView {
public:
    static constexpr float kPressedCellScale = 0.98f;

    // Null when the table cannot be set up.
    static KXTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& size);

    // Horizontal tables only: puts cell `index` at the left edge without leaving a gap after the last cell.
    void showCellByIndex(int index);

    int getHighlightedCellIndex() const { return m_highlightedCell; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    engine::Point touchPointInContent(engine::Touch* touch) const;
    bool isOverThreshold(const engine::Point& point);
    void restoreHighlightedCell();

    KXTouchThreshold m_threshold;
    int m_highlightedCell = -1;
};
