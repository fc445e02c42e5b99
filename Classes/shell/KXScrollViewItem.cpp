/*
 * Puts a node between a scroll or table view and its delegate: the view reports to this node,
 * which refreshes the arrows and then passes the event on. create() lays out arrows and blur once,
 * from the view's direction and size at that moment. Whether an arrow shows then depends on the
 * flag set by setShowIndicator and on the content offset, read afresh on each update. One of the
 * two delegate setters has to run before scrolls arrive here, since create() does not register the
 * node with the view.
 */
#include "shell/KXScrollViewItem.h"

#include "engine/node/Sprite.h"
#include "shell/KXIndicator.h"

using namespace engine;

namespace {
constexpr int kBlurZ = 1;
constexpr int kArrowZ = 5;
}  // namespace

KXScrollViewItem* KXScrollViewItem::create(ScrollView* scrollView) {
    if (!scrollView) return nullptr;
    auto* item = new KXScrollViewItem();
    // The node joins the view only after a successful init, so a failure leaves the view
    // unchanged.
    if (!item->initWithView(scrollView)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    scrollView->addChild(item, 1, kTag);
    return item;
}

bool KXScrollViewItem::initWithView(ScrollView* scrollView) {
    if (!Node::init()) return false;
    // Stored before anything else, because isVertical() reads the direction through it.
    m_scrollView = scrollView;
    const Size size = scrollView->getViewSize();
    setContentSize(size);
    ignoreAnchorPointForPosition(true);
    setPosition(Point(0, 0));
    m_firstArrow = KXIndicator::create();
    m_secondArrow = KXIndicator::create();
    if (!m_firstArrow || !m_secondArrow) return false;

    // A view that scrolls both ways is not vertical here and gets the horizontal layout.
    const bool vertical = isVertical();
    m_blur = Sprite::create(vertical ? "scroll_blur_v_origin.png" : "scroll_blur_h_origin.png");
    if (!m_blur) return false;
    const Size blurSize = m_blur->getContentSize();
    if (vertical) {
        m_blur->setAnchorPoint(Point(0.5f, 0));
        m_blur->setPosition(Point(size.width / 2, 0));
        // Stretches the image across the view, so 100 pixels in a view 400 wide give a scale of 4.
        // The check avoids dividing by zero for an empty image.
        if (blurSize.width > 0) m_blur->setScaleX(size.width / blurSize.width);
        m_firstArrow->setDirection(KXIndicator::kUp);
        m_secondArrow->setDirection(KXIndicator::kDown);
        // The positions are remembered as well as applied, so that setShowIndicator can put the
        // arrows back later.
        m_firstArrowPosition = Point(size.width / 2, size.height - 80);
        m_secondArrowPosition = Point(size.width / 2, 80);
    } else {
        m_blur->setAnchorPoint(Point(1, 0.5f));
        m_blur->setPosition(Point(size.width, size.height / 2));
        if (blurSize.height > 0) m_blur->setScaleY(size.height / blurSize.height);
        m_firstArrow->setDirection(KXIndicator::kLeft);
        m_secondArrow->setDirection(KXIndicator::kRight);
        m_firstArrowPosition = Point(40, size.height / 2);
        m_secondArrowPosition = Point(size.width - 40, size.height / 2);
    }
    addChild(m_blur, kBlurZ);
    m_firstArrow->setPosition(m_firstArrowPosition);
    m_secondArrow->setPosition(m_secondArrowPosition);
    m_firstArrow->setVisible(false);
    m_secondArrow->setVisible(false);
    addChild(m_firstArrow, kArrowZ, kFirstArrowTag);
    addChild(m_secondArrow, kArrowZ, kSecondArrowTag);
    return true;
}

bool KXScrollViewItem::isVertical() const {
    return m_scrollView->getDirection() == ScrollView::Direction::Vertical;
}

bool KXScrollViewItem::isHorizontal() const {
    return m_scrollView->getDirection() == ScrollView::Direction::Horizontal;
}

// The view always gets this node as its delegate, even when null is passed, so the arrows go on
// following the scroll. Dropping the table delegate keeps events from reaching a former receiver.
void KXScrollViewItem::setDelegate(ScrollViewDelegate* delegate) {
    m_scrollDelegate = delegate;
    m_tableDelegate = nullptr;
    m_scrollView->setDelegate(this);
}

void KXScrollViewItem::setTableDelegate(TableViewDelegate* delegate) {
    // For a plain scroll view the cast gives null, and the delegate set earlier stays in force.
    auto* table = dynamic_cast<TableView*>(m_scrollView);
    if (!table) return;
    m_tableDelegate = delegate;
    m_scrollDelegate = nullptr;
    table->setDelegate(this);
}

void KXScrollViewItem::setShowIndicator(bool show) {
    if (show && m_scrollView->getDirection() != ScrollView::Direction::Both) {
        // Has to be set before updateArrows(), which returns at once while the flag is false.
        m_showArrows = true;
        m_firstArrow->setPosition(m_firstArrowPosition);
        m_secondArrow->setPosition(m_secondArrowPosition);
        m_firstArrow->run();
        m_secondArrow->run();
        updateArrows();
        return;
    }
    m_showArrows = false;
    m_firstArrow->setVisible(false);
    m_secondArrow->setVisible(false);
}

void KXScrollViewItem::setShowBoundBlur(bool show) {
    m_blur->setVisible(show);
}

// In a horizontal view the offset falls below 0 as the content moves left, so a negative value
// means something is hidden on the left.
bool KXScrollViewItem::hasMarginLeftOrTop() const {
    return isHorizontal() && m_scrollView->getContentOffset().x < 0;
}

bool KXScrollViewItem::hasMarginRightOrBottom() const {
    // With content 1000 wide, a view of 400 and an offset of -100, the right edge lies at 900 and
    // more follows. At -600 it lies at exactly 400, the end, and the answer is false.
    return isHorizontal() && m_scrollView->getContentSize().width + m_scrollView->getContentOffset().x >
                                 m_scrollView->getViewSize().width;
}

void KXScrollViewItem::updateArrows() {
    if (!m_showArrows) return;
    m_firstArrow->setVisible(hasMarginLeftOrTop());
    m_secondArrow->setVisible(hasMarginRightOrBottom());
}

void KXScrollViewItem::scrollViewDidScroll(ScrollView* view) {
    // The arrows come first, so a delegate that looks at them finds them up to date.
    updateArrows();
    if (m_scrollDelegate) {
        m_scrollDelegate->scrollViewDidScroll(view);
    } else if (m_tableDelegate) {
        m_tableDelegate->scrollViewDidScroll(view);
    }
}

void KXScrollViewItem::tableCellTouched(TableView* table, TableViewCell* cell) {
    if (m_tableDelegate) m_tableDelegate->tableCellTouched(table, cell);
}

void KXScrollViewItem::tableCellHighlight(TableView* table, TableViewCell* cell) {
    if (m_tableDelegate) m_tableDelegate->tableCellHighlight(table, cell);
}

void KXScrollViewItem::tableCellUnhighlight(TableView* table, TableViewCell* cell) {
    if (m_tableDelegate) m_tableDelegate->tableCellUnhighlight(table, cell);
}

void KXScrollViewItem::tableCellWillRecycle(TableView* table, TableViewCell* cell) {
    if (m_tableDelegate) m_tableDelegate->tableCellWillRecycle(table, cell);
}
