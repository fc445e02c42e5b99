/*
 * Drives KXTableView with a simulated finger and checks how it tells a tap from a drag, and where
 * showCellByIndex leaves the content. A press highlights and shrinks a cell; a release then
 * reports it to the delegate, unless the finger has moved past a threshold along the table's axis,
 * which lets go of the cell and scrolls instead. Both the threshold and the fling after a release
 * depend on the display density. Since the table lies at the window's origin, touch points can be
 * read directly as table points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TablesTest.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/KXTableView.h"

using namespace engine;

namespace {

// Acts as data source and delegate for a table with a chosen number of cells. It is kept as a
// plain pointer by the test, so it has to outlive the table's use of it.
class Cells : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Cells(unsigned int count) : m_count(count) {}

    Size cellSizeForTable(TableView*) override { return Size(200, 100); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned int) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) cell = TableViewCell::create();
        cell->setContentSize(Size(200, 100));
        return cell;
    }
    unsigned int numberOfCellsInTableView(TableView*) override { return m_count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }

    std::vector<unsigned int> touched;

private:
    unsigned int m_count;
};

class KXTableViewTest : public TablesTest {
protected:
    KXTableView* makeTable(Cells& cells, ScrollView::Direction direction = ScrollView::Direction::Horizontal) {
        KXTableView* table = KXTableView::create(&cells, Size(1280, 100));
        table->setDirection(direction);
        // Data source and delegate are the same object, but the table takes them separately;
        // without this call no tap would reach touched.
        table->setDelegate(&cells);
        table->reloadData();
        table->setPosition(Point(0, 0));
        m_scene->addChild(table);
        director()->step();
        return table;
    }

    // The index must belong to a cell the table holds at that moment, because the result is
    // dereferenced at once.
    static float scaleOf(KXTableView* table, unsigned int index) { return table->cellAtIndex(index)->getScale(); }
};

TEST_F(KXTableViewTest, TapShrinksTheCellRestoresItOnLiftAndReportsIt) {
    Cells cells(10);
    KXTableView* table = makeTable(cells);
    // Cells are 200 points wide, so x 300 lies in cell 1, which spans 200 to 400.
    press(Point(300, 50));
    EXPECT_EQ(table->getHighlightedCellIndex(), 1);
    EXPECT_FLOAT_EQ(scaleOf(table, 1), KXTableView::kPressedCellScale);
    release();
    EXPECT_EQ(table->getHighlightedCellIndex(), -1);
    EXPECT_FLOAT_EQ(scaleOf(table, 1), 1.0f);
    EXPECT_EQ(cells.touched, std::vector<unsigned int>{1});
}

TEST_F(KXTableViewTest, DragPastTheThresholdRestoresTheCellAndScrollsWithoutATap) {
    Cells cells(10);
    KXTableView* table = makeTable(cells);
    press(Point(600, 50));
    // Six moves from 570 to 420 take the finger 180 points left of the press, in steps like those
    // of a real drag. The press at 600 was on cell 3.
    for (float x = 570; x >= 400; x -= 30) moveTo(Point(x, 50));
    EXPECT_EQ(table->getHighlightedCellIndex(), -1);
    EXPECT_FLOAT_EQ(scaleOf(table, 3), 1.0f);
    EXPECT_LT(table->getContentOffset().x, 0.0f);
    release();
    EXPECT_TRUE(cells.touched.empty());
}

struct ShortDrag {
    ScrollView::Direction direction;
    Point to;
};

class KXTableViewShortDragTest : public KXTableViewTest, public ::testing::WithParamInterface<ShortDrag> {};

// Neither a move shorter than the threshold on the table's axis nor any move across it scrolls or lets go.
TEST_P(KXTableViewShortDragTest, NeitherScrollsNorLetsGoOfTheCell) {
    // Thirty cells overflow the view on either axis, 6000 points wide or 3000 high, so an
    // unchanged offset cannot be put down to a table with nowhere to scroll.
    Cells cells(30);
    KXTableView* table = makeTable(cells, GetParam().direction);
    // The starting offset is remembered rather than taken as zero, since a vertical table need not
    // start there.
    const Point before = table->getContentOffset();
    press(Point(300, 50));
    const int highlighted = table->getHighlightedCellIndex();
    // Stops the test on -1, which the cast below would turn into a huge index.
    ASSERT_GE(highlighted, 0);
    moveTo(GetParam().to);
    EXPECT_EQ(table->getContentOffset(), before);
    EXPECT_EQ(table->getHighlightedCellIndex(), highlighted);
    EXPECT_FLOAT_EQ(scaleOf(table, static_cast<unsigned int>(highlighted)), KXTableView::kPressedCellScale);
}

// For either direction, one move goes 24 points along the axis, just short of the threshold, and
// one goes across it: 49 points up for the horizontal table, 100 points left for the vertical one.
INSTANTIATE_TEST_SUITE_P(Moves, KXTableViewShortDragTest,
                         ::testing::Values(ShortDrag{ScrollView::Direction::Horizontal, Point(276, 50)},
                                           ShortDrag{ScrollView::Direction::Horizontal, Point(300, 99)},
                                           ShortDrag{ScrollView::Direction::Vertical, Point(300, 74)},
                                           ShortDrag{ScrollView::Direction::Vertical, Point(200, 50)}));

TEST_F(KXTableViewTest, ThresholdGrowsWithTheDisplayDensity) {
    setDensity(2.0f);
    Cells cells(10);
    KXTableView* table = makeTable(cells);
    press(Point(600, 50));
    moveTo(Point(560, 50));
    // At density 2 a move of 600 - 560 = 40 points is still too short, while 600 - 540 = 60 points
    // scrolls.
    EXPECT_EQ(table->getContentOffset().x, 0.0f);
    moveTo(Point(540, 50));
    EXPECT_LT(table->getContentOffset().x, 0.0f);
}

// The same drag and release flings further on a denser screen.
TEST_F(KXTableViewTest, FlingDistanceScalesWithTheDisplayDensity) {
    // Repeats one gesture on a new table at the given density. Forty cells make 8000 points,
    // leaving 8000 - 1280 = 6720 to travel, so there is ample room for the fling.
    auto flungDistance = [this](float density) {
        setDensity(density);
        Cells cells(40);
        KXTableView* table = makeTable(cells);
        press(Point(1000, 50));
        for (float x = 940; x >= 700; x -= 60) moveTo(Point(x, 50));
        // Read before the release, so that the distance covers the fling alone and not the drag.
        const float released = table->getContentOffset().x;
        release();
        for (int frame = 0; frame < 60; ++frame) director()->step();
        // The offset falls as the content moves left, so this order of subtraction gives a
        // positive distance.
        const float distance = released - table->getContentOffset().x;
        // The table must leave the scene before the lambda returns, because its data source is a
        // local variable that ends there.
        table->removeFromParent();
        return distance;
    };
    const float single = flungDistance(1.0f);
    const float dense = flungDistance(2.0f);
    EXPECT_GT(single, 0.0f);
    // Asks for clearly more than the single-density distance without demanding exactly twice as
    // much.
    EXPECT_GT(dense, single * 1.5f);
}

struct ShowCase {
    unsigned int count;
    int index;
    float offsetX;
};

class KXTableViewShowCellTest : public KXTableViewTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(KXTableViewShowCellTest, PutsTheCellAtTheLeftWithoutAGapAtTheEnd) {
    Cells cells(GetParam().count);
    KXTableView* table = makeTable(cells);
    table->showCellByIndex(GetParam().index);
    EXPECT_EQ(table->getContentOffset(), Point(GetParam().offsetX, 0));
}

// For 20 cells the lowest offset is 1280 - 4000 = -2720. Cell 14 at the left edge would need -14 *
// 200 = -2800, which is past that limit and is held at -2720, while cell 2 gets its full -2 * 200
// = -400. Five cells fill 1000 of 1280 points, so that table stays at 0.
INSTANTIATE_TEST_SUITE_P(Tables, KXTableViewShowCellTest,
                         ::testing::Values(ShowCase{5, 3, 0.0f},        // fits: stays at the start
                                           ShowCase{20, 19, -2720.0f},  // last cell: the end, no gap
                                           ShowCase{20, 14, -2720.0f},  // 6 cells = 1200 < 1280 remain
                                           ShowCase{20, 2, -400.0f}));  // cell 2 at the left edge

}  // namespace
