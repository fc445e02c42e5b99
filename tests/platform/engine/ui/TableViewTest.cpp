/*
 * Lays out, scrolls and flings a table of recycled cells, then checks the plain scroll view's
 * clipping and bounds. Rows is both data source and delegate: the table asks it for sizes and
 * cells, and it records how many cells were made and which were touched. The content offset is the
 * container's position in the view, so raising it moves the content up. Most expected numbers
 * follow from ten rows of 50 points, 500 in all, in a view 120 high.
 */
#include "UiTestSupport.h"
#include "engine/core/Scheduler.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Layer.h"
#include "engine/touch/Touch.h"
#include "engine/ui/TableView.h"

using namespace engine;

namespace {

// 10 rows of 100 x 50 in a 100 x 120 view; counts the cells it had to create.
struct Rows : TableViewDataSource, TableViewDelegate {
    Size cellSizeForTable(TableView*) override { return Size(100, 50); }
    unsigned int numberOfCellsInTableView(TableView*) override { return count; }
    // Tries a recycled cell first and makes a new one only when none is free. The row number is
    // not set here: the table gives the cell its index.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned int) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ScrollView* view) override {
        // Kept from inside the callback, so a test can tell whether departed cells were already
        // taken out when the delegate was told.
        visibleAtDidScroll = static_cast<TableView*>(view)->visibleCells().size();
    }
    unsigned int count = 10;
    int created = 0;
    std::vector<unsigned int> touched;
    std::size_t visibleAtDidScroll = 0;
};

std::vector<unsigned int> visibleRows(TableView* table) {
    std::vector<unsigned int> rows;
    for (TableViewCell* cell : table->visibleCells()) rows.push_back(cell->getIdx());
    return rows;
}

class TableViewTest : public UiTest {
protected:
    TableView* makeTable(TableView::VerticalFillOrder order) {
        TableView* table = TableView::create(&rows, Size(100, 120));
        table->setDelegate(&rows);
        // The order is changed after creation, and the table must then show the first row for that
        // order without a reload by the caller.
        table->setVerticalFillOrder(order);
        scene->addChild(table);
        return table;
    }
    Rows rows;
};

TEST_F(TableViewTest, TopDownPutsTheFirstRowAtTheTopAndShowsItFirst) {
    TableView* table = makeTable(TableView::VerticalFillOrder::TopDown);
    EXPECT_EQ(table->getContentSize(), Size(100, 500));
    EXPECT_EQ(table->getContentOffset(), Point(0, 120 - 500));
    // Row i lies at y = 500 - 50 * (i + 1): 450 for row 0 and 0 for row 9. With an offset of -380
    // the view shows content from 380 to 500, which touches rows 0, 1 and 2.
    EXPECT_EQ(table->offsetFromIndex(0), Point(0, 450));
    EXPECT_EQ(table->offsetFromIndex(9), Point(0, 0));
    EXPECT_EQ(visibleRows(table), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(table->cellAtIndex(1)->getPosition(), Point(0, 400));
    EXPECT_EQ(table->indexFromOffset(Point(10, 499)), 0u);
    EXPECT_EQ(table->indexFromOffset(Point(10, 10)), 9u);
}

TEST_F(TableViewTest, BottomUpPutsTheFirstRowAtTheBottom) {
    TableView* table = makeTable(TableView::VerticalFillOrder::BottomUp);
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    // Here row i simply lies at 50 * i, so row 3 is at 150 and the starting offset is 0.
    EXPECT_EQ(table->offsetFromIndex(3), Point(0, 150));
    EXPECT_EQ(visibleRows(table), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(table->indexFromOffset(Point(10, 10)), 0u);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsThatLeaveBeforeTheDelegateHearsDidScroll) {
    for (auto order : {TableView::VerticalFillOrder::TopDown, TableView::VerticalFillOrder::BottomUp}) {
        // A new source for each order, so the count of created cells starts at zero.
        Rows fresh;
        TableView* table = TableView::create(&fresh, Size(100, 120));
        table->setDelegate(&fresh);
        table->setVerticalFillOrder(order);
        // TopDown starts at -380 and rises towards 0; BottomUp starts at 0 and falls towards -380.
        const float sign = order == TableView::VerticalFillOrder::TopDown ? 1.0f : -1.0f;
        const Point start = table->getContentOffset();
        // 14 steps of 25 make 350. TopDown ends at -30 and shows content 30..150; BottomUp ends at
        // -350 and shows 350..470. Both ranges cover rows 7 to 9.
        for (int step = 1; step <= 14; ++step) table->setContentOffset(start + Point(0, sign * 25.0f * step));
        // rows 7..9 show after 350 points; no more than 4 cells were ever needed at once
        EXPECT_EQ(visibleRows(table), (std::vector<unsigned int>{7, 8, 9}));
        // All ten rows pass through the view, so without reuse ten cells would have been made.
        EXPECT_LE(fresh.created, 4);
        EXPECT_EQ(fresh.visibleAtDidScroll, 3u);
    }
}

TEST_F(TableViewTest, ReloadKeepsTheOffsetAndNonCellChildrenAndMeasuresAgain) {
    TableView* table = makeTable(TableView::VerticalFillOrder::TopDown);
    Node* decoration = Node::create();
    // A plain node among the cells: reloading may clear out cells but must leave this one alone.
    table->getContainer()->addChild(decoration);
    table->setContentOffset(Point(0, -200));
    rows.count = 4;
    table->reloadData();
    // Four rows are only 200 high, so the lowest resting offset is now 120 - 200 = -80. The old
    // -200 lies beyond it and is still kept.
    EXPECT_EQ(table->getContentOffset(), Point(0, -200));
    EXPECT_EQ(table->getContentSize(), Size(100, 200));
    EXPECT_EQ(decoration->getParent(), table->getContainer());
}

TEST_F(TableViewTest, HorizontalCellsFollowTheWidthsBeforeThem) {
    struct Widths : Rows {
        // Widths run 10, 20, 30 and so on up to 100. Cell 3 starts at 10 + 20 + 30 = 60 and is 40
        // wide, so x = 65 falls in it; the whole sum is 550.
        Size tableCellSizeForIndex(TableView*, unsigned int idx) override { return Size(10.0f * (idx + 1), 40); }
    } widths;
    TableView* table = TableView::create(&widths, Size(100, 40));
    table->setDirection(ScrollView::Direction::Horizontal);
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    EXPECT_EQ(table->offsetFromIndex(3), Point(60, 0));
    EXPECT_EQ(table->getContentSize(), Size(550, 40));
    EXPECT_EQ(table->indexFromOffset(Point(65, 5)), 3u);
}

TEST_F(TableViewTest, ATapTouchesTheCellUnderItAndADragDoesNot) {
    TableView* table = makeTable(TableView::VerticalFillOrder::TopDown);
    table->setPosition(Point(200, 100));  // view covers (200..300, 100..220); row 0 at the top
    // In content terms this tap is at 210 - 100 + 380 = 490, in row 0. The next is at 110 - 100 +
    // 380 = 390, in row 2 (350..400). The drag of 40 points reports no cell.
    tap(250, 210);
    tap(250, 110);
    down(250, 150);
    move(250, 190);
    up(250, 190);
    EXPECT_EQ(rows.touched, (std::vector<unsigned int>{0, 2}));
}

TEST_F(TableViewTest, AFlingDeceleratesByTheFactorAndEndsWithSmallSteps) {
    TableView* table = makeTable(TableView::VerticalFillOrder::TopDown);
    down(50, 60);
    move(50, 70);
    move(50, 80);  // fling distance 10 upwards: about 200 points in all, within the bounds
    up(50, 80);
    table->unscheduleAllSelectors();  // the game's timers only: the deceleration is the engine's own
    director()->getScheduler()->unscheduleAll();
    const float before = table->getContentOffset().y;
    step();
    // The first step moves by the full fling distance of 10, the next by 10 * 0.95 = 9.5. The
    // whole series sums to 10 / 0.05 = 200.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before + 10.0f);
    step();
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before + 10.0f + 9.5f);
    float last = table->getContentOffset().y;
    float lastStep = 0.0f;
    // The limit of 200 rounds only keeps the test from hanging if the movement never stops.
    for (int i = 0; i < 200 && table->isDecelerating(); ++i) {
        step();
        lastStep = table->getContentOffset().y - last;
        last = table->getContentOffset().y;
    }
    EXPECT_FALSE(table->isDecelerating());
    // The motion is cut off once steps get small, so the table does not creep on for ever.
    EXPECT_LT(lastStep, 2.0f);
    EXPECT_GE(table->getContentOffset().y, table->minContainerOffset().y);
}

TEST_F(TableViewTest, AnAnimatedOffsetRunsAsAnActionOnTheViewAndADirectSetCancelsIt) {
    TableView* table = makeTable(TableView::VerticalFillOrder::TopDown);
    table->setContentOffsetInDuration(Point(0, -100), 0.5f);
    step(0.25f);
    // Halfway from -380 to -100 is -240.
    EXPECT_NEAR(table->getContentOffset().y, -240.0f, 0.01f);
    table->setContentOffset(Point(0, -300));
    // Long enough for the old animation to have reached its end, had it still been running.
    step(0.5f);
    EXPECT_EQ(table->getContentOffset(), Point(0, -300));
    table->setContentOffset(Point(0, -200), true);
    // Stopped before any step, so the animated move has not begun and the offset stays at -300.
    table->stopAllActions();
    step(0.5f);
    EXPECT_EQ(table->getContentOffset(), Point(0, -300));
}

TEST_F(TableViewTest, TouchCallbacksCalledDirectlyBehaveAsFromTheDispatcher) {
    TableView* table = makeTable(TableView::VerticalFillOrder::TopDown);
    Touch* touch = new Touch();
    touch->start(5, Point(50, 660), Point(50, 60));
    ASSERT_TRUE(table->onTouchBegan(touch));
    touch->moveTo(Point(50, 640), Point(50, 80));
    table->onTouchMoved(touch);
    EXPECT_TRUE(table->isTouchMoved());
    // The content follows the GL position, which rose from 60 to 80; the view-space y fell by the
    // same 20.
    EXPECT_EQ(table->getContentOffset(), Point(0, -380 + 20));
    // Having moved, the touch counts as a fling and not as a tap: the table decelerates and no
    // cell is reported.
    table->onTouchEnded(touch);
    EXPECT_TRUE(table->isDecelerating());
    EXPECT_TRUE(rows.touched.empty());
    touch->release();
}

class ScrollViewClipTest : public UiTest {
protected:
    static std::vector<int> drawnTags() {
        std::vector<int> tags;
        for (const DrawRecord& record : director()->getDrawLog().records()) {
            // Only boxes made by the test have tags above 0; other drawn nodes are left out. The
            // order is the drawing order.
            if (record.tag > 0) tags.push_back(record.tag);
        }
        return tags;
    }
};

TEST_F(ScrollViewClipTest, ChildrenWhollyOutsideTheViewAreNotDrawnAndScrollingBringsThemIn) {
    ScrollView* view = ScrollView::create(Size(100, 100));
    view->setPosition(Point(200, 200));
    view->setContentSize(Size(400, 100));
    scene->addChild(view);
    // x is relative to the given parent, or to the container when there is none.
    auto place = [view](int tag, float x, Node* parent = nullptr) {
        LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
        box->setPosition(Point(x, 30));
        (parent ? parent : view->getContainer())->addChild(box, 0, tag);
        return box;
    };
    place(1, 10);               // inside
    place(2, 80);               // half out on the right
    place(3, 100);              // touches the right edge only
    Node* far = place(4, 300);  // wholly outside
    // Its place in the view is 300 - 290 = 10, so it must be drawn although its parent is not:
    // clipping is decided per node, not per subtree.
    place(5, -290, far);        // outside parent, its own box inside
    step();
    EXPECT_EQ(drawnTags(), (std::vector<int>{1, 2, 5}));

    // Box 4 moves to 300 - 280 = 20 and comes into view; box 5 lands at -270 and the first three
    // also leave on the left.
    view->setContentOffset(Point(-280, 0));
    step();
    EXPECT_EQ(drawnTags(), (std::vector<int>{4}));
}

TEST(ScrollViewBounds, SmallContentRestsAtTheLeftAndTheTop) {
    AutoreleasePool pool;
    ScrollView* view = ScrollView::create(Size(200, 100));
    view->setContentSize(Size(50, 40));
    // Content 40 high in a view of 100 is lifted by 60 to sit at the top. Both bounds are equal,
    // so there is no room to scroll.
    EXPECT_EQ(view->minContainerOffset(), Point(0, 60));
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 60));
    view->setContentSize(Size(500, 300));
    // Larger content may move by the difference in size: 200 - 500 = -300 and 100 - 300 = -200.
    EXPECT_EQ(view->minContainerOffset(), Point(-300, -200));
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 0));
    view->setBounceable(false);
    // With bouncing off, each axis is held within its bounds at once: 50 becomes 0 and -500
    // becomes -200.
    view->setContentOffset(Point(50, -500));
    EXPECT_EQ(view->getContentOffset(), Point(0, -200));
}

}  // namespace
