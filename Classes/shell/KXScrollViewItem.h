#pragma once

#include "engine/ui/TableView.h"

class KXIndicator;

namespace engine {
class Sprite;
}

// Hint arrows and an edge blur laid over a scroll or table view, telling the player that more lies beyond the
// edge. It stands between the view and its delegate, so the arrows follow every scroll.
class KXScrollViewItem : public engine::Node, public engine::TableViewDelegate {
public:
    static constexpr int kTag = 1;
    static constexpr int kFirstArrowTag = 10;
    static constexpr int kSecondArrowTag = 11;

    // Adds itself to the view; null without a view.
    static KXScrollViewItem* create(engine::ScrollView* scrollView);

    // At most one of the two delegates is kept.
    void setDelegate(engine::ScrollViewDelegate* delegate);
    // Ignored when the view is not a table.
    void setTableDelegate(engine::TableViewDelegate* delegate);

    void setShowIndicator(bool show);
    void setShowBoundBlur(bool show);
    bool hasMarginLeftOrTop() const;
    bool hasMarginRightOrBottom() const;

    KXIndicator* getFirstArrow() const { return m_firstArrow; }
    KXIndicator* getSecondArrow() const { return m_secondArrow; }
    engine::Sprite* getBoundBlur() const { return m_blur; }

    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView*) override {}
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellWillRecycle(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    bool initWithView(engine::ScrollView* scrollView);
    bool isVertical() const;
    bool isHorizontal() const;
    void updateArrows();

    engine::ScrollView* m_scrollView = nullptr;
    engine::ScrollViewDelegate* m_scrollDelegate = nullptr;
    engine::TableViewDelegate* m_tableDelegate = nullptr;
    KXIndicator* m_firstArrow = nullptr;
    KXIndicator* m_secondArrow = nullptr;
    engine::Point m_firstArrowPosition;
    engine::Point m_secondArrowPosition;
    engine::Sprite* m_blur = nullptr;
    bool m_showArrows = false;
};
