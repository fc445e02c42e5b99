/*
 * Lays a KXScrollViewItem over a KXTableView and checks where its arrows and blur sit, when the
 * arrows show, and how scrolls and taps travel on. Data comes from one Cells object, which the
 * table gets as its data source; once registered on the overlay it also hears events, because the
 * overlay makes itself the table's delegate and forwards them. The tests then move the table with
 * setContentOffset or a simulated finger and read the arrows or the counters in Cells. The last
 * test drives a KXIndicator without a table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TablesTest.h"
#include "engine/ui/TableView.h"
#include "shell/KXIndicator.h"
#include "shell/KXScrollViewItem.h"
#include "shell/KXTableView.h"

using namespace engine;

namespace {

// Serves the cells and records what arrives. The table is given it as data source alone, so a
// count or index found here has come through the overlay.
class Cells : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return Size(200, 100); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned int) override {
        TableViewCell* cell = table->dequeueCell();
        return cell ? cell : TableViewCell::create();
    }
    unsigned int numberOfCellsInTableView(TableView*) override { return 10; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }

    std::vector<unsigned int> touched;
    int scrolls = 0;
};

class KXScrollViewItemTest : public TablesTest {
protected:
    KXScrollViewItemTest() {
        // The images must be known before an overlay is created, and their sizes matter: the
        // 50-point height of the horizontal blur decides the scale checked below.
        Image::registerVirtualImage("to_left.png", 40, 60);
        Image::registerVirtualImage("scroll_blur_h_origin.png", 30, 50);
        Image::registerVirtualImage("scroll_blur_v_origin.png", 50, 30);
    }

    // Ten cells of 200 points in a 1280-point view: 720 points lie beyond the right edge.
    KXTableView* makeTable(ScrollView::Direction direction) {
        KXTableView* table = KXTableView::create(&m_cells, Size(1280, 100));
        // The direction goes in before reloadData, so the cells are laid out along the axis under
        // test.
        table->setDirection(direction);
        table->reloadData();
        m_scene->addChild(table);
        director()->step();
        return table;
    }

    // Puts the first arrow before the second, so one comparison covers both. On a horizontal table
    // the first is the left one.
    static std::vector<bool> arrowsShown(KXScrollViewItem* item) {
        return {item->getFirstArrow()->isVisible(), item->getSecondArrow()->isVisible()};
    }

    Cells m_cells;
};

TEST_F(KXScrollViewItemTest, LaysTheOverlayOnTheViewItself) {
    KXTableView* table = makeTable(ScrollView::Direction::Horizontal);
    KXScrollViewItem* item = KXScrollViewItem::create(table);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(table->getChildByTag(KXScrollViewItem::kTag), item);
    EXPECT_EQ(item->getContentSize(), Size(1280, 100));
    // The arrows stand 40 points in from the ends, at 40 and 1280 - 40 = 1240, halfway up the
    // 100-point view.
    EXPECT_EQ(item->getFirstArrow()->getPosition(), Point(40, 50));
    EXPECT_EQ(item->getSecondArrow()->getPosition(), Point(1240, 50));
    EXPECT_EQ(item->getBoundBlur()->getPosition(), Point(1280, 50));
    // The blur image is 50 points high and the view 100, so it is stretched by 100 / 50 = 2 to
    // cover the full height.
    EXPECT_FLOAT_EQ(item->getBoundBlur()->getScaleY(), 2.0f);
    // Creating the overlay shows no arrow; the other tests have to call setShowIndicator(true)
    // first.
    EXPECT_EQ(arrowsShown(item), (std::vector<bool>{false, false}));
    EXPECT_EQ(KXScrollViewItem::create(nullptr), nullptr);
}

// A content offset with the arrows expected there. Offsets run from 0 at the start down to 1280 -
// 2000 = -720 at the end.
struct OffsetCase {
    float offsetX;
    bool left;
    bool right;
};

class KXScrollViewItemArrowsTest : public KXScrollViewItemTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(KXScrollViewItemArrowsTest, HorizontalListPointsWhereContentIsHidden) {
    KXTableView* table = makeTable(ScrollView::Direction::Horizontal);
    KXScrollViewItem* item = KXScrollViewItem::create(table);
    item->setTableDelegate(&m_cells);
    item->setShowIndicator(true);
    table->setContentOffset(Point(GetParam().offsetX, 0));
    EXPECT_EQ(arrowsShown(item), (std::vector<bool>{GetParam().left, GetParam().right}));
}

// At 0 nothing is hidden on the left. At -300 there are 300 points hidden on the left and 720 -
// 300 = 420 on the right, so both arrows show. At -720 the last cell meets the right edge and the
// right arrow goes.
INSTANTIATE_TEST_SUITE_P(Offsets, KXScrollViewItemArrowsTest,
                         ::testing::Values(OffsetCase{0, false, true}, OffsetCase{-300, true, true},
                                           OffsetCase{-720, true, false}));

TEST_F(KXScrollViewItemTest, VerticalListHidesItsArrowsAtTheFirstScroll) {
    KXTableView* table = makeTable(ScrollView::Direction::Vertical);
    KXScrollViewItem* item = KXScrollViewItem::create(table);
    EXPECT_EQ(item->getFirstArrow()->getPosition(), Point(640, 20));
    item->setDelegate(&m_cells);
    item->setShowIndicator(true);
    // Ten cells of 100 points in a 100-point view leave content hidden both above and below at
    // this offset, yet both arrows must go: the rule for horizontal lists does not apply here.
    table->setContentOffset(Point(0, -100));
    EXPECT_EQ(arrowsShown(item), (std::vector<bool>{false, false}));
}

TEST_F(KXScrollViewItemTest, HidingTheIndicatorKeepsArrowsHiddenThroughScrolls) {
    KXTableView* table = makeTable(ScrollView::Direction::Horizontal);
    KXScrollViewItem* item = KXScrollViewItem::create(table);
    item->setTableDelegate(&m_cells);
    item->setShowIndicator(true);
    item->setShowIndicator(false);
    // With the indicator on, this offset shows both arrows, so a scroll handler that ignored the
    // flag would bring them back.
    table->setContentOffset(Point(-300, 0));
    EXPECT_EQ(arrowsShown(item), (std::vector<bool>{false, false}));
}

TEST_F(KXScrollViewItemTest, ForwardsScrollsAndTouchedCellsToTheTableDelegate) {
    KXTableView* table = makeTable(ScrollView::Direction::Horizontal);
    KXScrollViewItem* item = KXScrollViewItem::create(table);
    item->setTableDelegate(&m_cells);
    EXPECT_EQ(table->getDelegate(), item);
    table->setContentOffset(Point(-300, 0));
    EXPECT_GE(m_cells.scrolls, 1);
    press(Point(100, 50));
    release();
    // The content has moved 300 points left, so a touch at x 100 falls on content x 400, and 400 /
    // 200 gives cell 2.
    EXPECT_EQ(m_cells.touched, std::vector<unsigned int>{2});
}

TEST_F(KXScrollViewItemTest, ScrollDelegateReplacesTheTableDelegate) {
    KXTableView* table = makeTable(ScrollView::Direction::Horizontal);
    KXScrollViewItem* item = KXScrollViewItem::create(table);
    Cells other;
    item->setTableDelegate(&other);
    // The order matters: the later setDelegate takes the place of the table delegate, which then
    // hears neither the scroll nor the tap.
    item->setDelegate(&m_cells);
    table->setContentOffset(Point(-300, 0));
    press(Point(100, 50));
    release();
    EXPECT_GE(m_cells.scrolls, 1);
    EXPECT_EQ(other.scrolls, 0);
    EXPECT_TRUE(other.touched.empty());
}

TEST_F(KXScrollViewItemTest, IndicatorTurnsToItsDirectionAndNudges) {
    KXIndicator* arrow = KXIndicator::create();
    ASSERT_NE(arrow, nullptr);
    arrow->setDirection(KXIndicator::kLeft);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 0.0f);
    arrow->setDirection(KXIndicator::kRight);
    // The unrotated arrow points left, so right is half a turn and down a quarter turn.
    EXPECT_FLOAT_EQ(arrow->getRotation(), -180.0f);
    arrow->setDirection(KXIndicator::kDown);
    EXPECT_FLOAT_EQ(arrow->getRotation(), -90.0f);
    arrow->setPosition(Point(100, 100));
    m_scene->addChild(arrow);
    arrow->run();
    for (int frame = 0; frame < 30; ++frame) director()->step();  // half a second at 60 frames a second
    // Facing down, the arrow has moved 10 points from y 100 after half a second. The tolerance
    // allows for frames that do not land exactly on the end of the movement.
    EXPECT_NEAR(arrow->getPosition().y, 90.0f, 0.5f);
    EXPECT_FLOAT_EQ(arrow->getPosition().x, 100.0f);
}

}  // namespace
