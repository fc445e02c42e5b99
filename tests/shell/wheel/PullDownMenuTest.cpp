// The number wheel and the box that opens it: values, rows, the middle row, snapping and the choice.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../tables/TablesTest.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/HostEvents.h"
#include "shell/KXPullDownMenu.h"
#include "shell/KXTableView.h"

using engine::Point;

namespace {

constexpr float kRow = KXPullDownMenu::kCellHeight;
// The wheel's rows, seen from the top, centred at (640, 360): row r's centre in window points.
Point rowCentre(int row) {
    // y grows upwards and seven rows show, so row 3 lies in the middle at 360 and row 0, three
    // rows of 75 higher, at 585.
    return Point(640.0f, 360.0f + 3 * kRow - row * kRow);
}

// Keeps each reported value in order, so a test can tell no choice, one choice and a repeated
// choice apart.
class Chosen : public KXPullDownMenuDelegate {
public:
    void pullDownValueSelected(KXPullDownMenu*, int value) override { values.push_back(value); }
    std::vector<int> values;
};

class PullDownMenuTest : public TablesTest {
protected:
    KXPullDownMenu* open(int min, int max, int step, bool descending) {
        KXPullDownMenu* wheel = KXPullDownMenu::createWithRange(min, max, step, descending);
        wheel->setDelegate(&m_chosen);
        m_scene->addChild(wheel);
        director()->step();
        return wheel;
    }
    void tap(const Point& at) {
        press(at);
        release();
    }
    void frames(int count) {
        // A frame is a sixtieth of a second, so 12 frames are 0.2 seconds and 240 are four.
        for (int i = 0; i < count; ++i) director()->step(1.0f / 60.0f);
    }
    static int middleValue(KXPullDownMenu* wheel) {
        // The centre index counts the blank rows above the values, so they are taken off first.
        // With three blanks, index 3 is value 0. A blank row in the middle makes at() throw.
        return wheel->getValues().at(wheel->getCenterIndex(wheel->getTableView()) - KXPullDownMenu::kBlankRows);
    }

    Chosen m_chosen;
};

TEST_F(PullDownMenuTest, ValuesRunFromMinToMaxAlwaysEndingAtMax) {
    // The maximum is added when the step misses it: from 1 by 4 come 1, 5 and 9, then 10. A range
    // of one number gives one value whatever the step. 1930 to 2010 counts both ends, hence 81.
    struct Case {
        int min, max, step;
        bool descending;
        std::vector<int> head;
        std::size_t count;
    } const cases[] = {{1930, 2010, 1, true, {2010, 2009}, 81},
                       {1, 10, 4, false, {1, 5, 9, 10}, 4},
                       {1, 12, 1, false, {1, 2}, 12},
                       {5, 5, 3, false, {5}, 1}};
    for (const Case& c : cases) {
        KXPullDownMenu* wheel = KXPullDownMenu::createWithRange(c.min, c.max, c.step, c.descending);
        ASSERT_NE(wheel, nullptr);
        const std::vector<int>& values = wheel->getValues();
        ASSERT_EQ(values.size(), c.count) << c.min << ".." << c.max;
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), values.begin())) << c.min << ".." << c.max;
        // Three blank rows above and three below let the first and the last value reach the middle
        // row, so four values make ten cells.
        EXPECT_EQ(wheel->getCellCount(), static_cast<int>(c.count) + 6);
        EXPECT_EQ(wheel->numberOfCellsInTableView(nullptr), c.count + 6);
    }
    // Descending order turns the whole list round, so here the minimum comes last.
    EXPECT_EQ(KXPullDownMenu::valuesForRange(1930, 2010, 1, true).back(), 1930);
}

TEST_F(PullDownMenuTest, TheMiddleRowFollowsTheOffset) {
    KXPullDownMenu* wheel = open(1, 10, 4, false);  // 10 rows, offsets from -225 to 0
    // On whole rows the index is 6 + offset / 75. Between rows the fraction is dropped towards
    // zero: -149 is -1.99 rows, taken as -1, which gives 5 and not 4.
    struct Case {
        float offset;
        int index;
    } const cases[] = {{-225, 3}, {-150, 4}, {-75, 5}, {0, 6}, {-100, 5}, {-149, 5}};
    for (const Case& c : cases) {
        wheel->getTableView()->setContentOffset(Point(0, c.offset));
        EXPECT_EQ(wheel->getCenterIndex(wheel->getTableView()), c.index) << c.offset;
    }
}

TEST_F(PullDownMenuTest, ATappedRowScrollsIntoTheMiddleAndTheMiddleRowChooses) {
    KXPullDownMenu* wheel = open(1, 10, 4, false);
    // The wheel leaves its parent when it reports a choice; this reference keeps it valid for the
    // check of getParent.
    wheel->retain();
    // With 10 cells, row 5 gives -(10 - 5 - 4) x 75 = -75 and row 4 gives -150. Row 1 would give
    // -375, which is held at the lowest offset, -225.
    struct Case {
        int row;
        float offset;  // -(cells - row - 4) x 75 within the table's offsets
    } const cases[] = {{5, -75.0f}, {4, -150.0f}, {1, -225.0f}};
    for (const Case& c : cases) {
        // At the lowest offset the row seen at place r is cell r, so the tapped place and the cell
        // index in the formula agree.
        wheel->getTableView()->setContentOffset(wheel->getTableView()->minContainerOffset());
        frames(2);
        tap(rowCentre(c.row));
        frames(20);
        EXPECT_FLOAT_EQ(wheel->getTableView()->getContentOffset().y, c.offset) << c.row;
    }
    EXPECT_TRUE(m_chosen.values.empty());
    // The last case left the wheel at -225, where cell 3 is in the middle; behind the three blanks
    // that is the first value, 1.
    tap(rowCentre(3));
    EXPECT_EQ(m_chosen.values, std::vector<int>{1});
    EXPECT_EQ(wheel->getParent(), nullptr) << "the wheel leaves once it has told its choice";
    wheel->release();
}

TEST_F(PullDownMenuTest, ATouchOutsideTheWheelChoosesTheMiddleRow) {
    KXPullDownMenu* wheel = open(1, 12, 1, false);
    wheel->setValue(7);
    tap(Point(100, 100));
    EXPECT_EQ(m_chosen.values, std::vector<int>{7});
}

TEST_F(PullDownMenuTest, SettingAValuePutsItInTheMiddleAndAnUnknownOneChangesNothing) {
    KXPullDownMenu* wheel = open(1930, 2010, 1, true);
    EXPECT_EQ(wheel->getTableView()->cellAtIndex(3) != nullptr, true) << "2010 is the first value row";
    // Counting down from 2010, 1985 is value 25, which sits in cell 28 behind the three blank
    // rows.
    wheel->setValue(1985);
    EXPECT_EQ(middleValue(wheel), 1985);
    const Point before = wheel->getTableView()->getContentOffset();
    wheel->setValue(1700);
    EXPECT_EQ(wheel->getTableView()->getContentOffset(), before);
}

TEST_F(PullDownMenuTest, OffsetsSnapToTheNearestRowWithAnExactHalfTowardsZero) {
    // -37.5 is half a row and goes to 0, while -37.6 is just past the half and goes to -75.
    // std::round would not do here, as it takes halves away from zero.
    struct Case {
        float offset;
        float snapped;
    } const cases[] = {{-37.5f, 0.0f},     {-37.6f, -75.0f}, {-112.5f, -75.0f}, {-113.0f, -150.0f},
                       {-150.0f, -150.0f}, {37.5f, 0.0f},    {40.0f, 75.0f},    {0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(KXPullDownMenu::snapOffset(c.offset, kRow), c.snapped) << c.offset;
}

TEST_F(PullDownMenuTest, AFlingEndsWithAValueExactlyInTheMiddleRow) {
    KXPullDownMenu* wheel = open(1930, 2010, 1, true);
    press(Point(640, 200));
    // Seven moves of 45 points or less carry the finger 300 points up, and the release follows at
    // once, so the wheel is still in motion when it is let go.
    for (float y = 230; y <= 500; y += 45) moveTo(Point(640, y));
    release();
    frames(240);
    const float offset = wheel->getTableView()->getContentOffset().y;
    // fmod keeps the sign of the offset, so a whole row may give -0.0, which compares equal to
    // 0.0.
    EXPECT_FLOAT_EQ(std::fmod(offset, kRow), 0.0f) << offset;
    EXPECT_NE(offset, wheel->getTableView()->minContainerOffset().y) << "the fling moved the wheel";
    // Read before the tap, since choosing takes the wheel off the scene.
    const int value = middleValue(wheel);
    tap(rowCentre(3));
    EXPECT_EQ(m_chosen.values, std::vector<int>{value});
}

TEST_F(PullDownMenuTest, ABoxStartsAtItsEndAndTakesTheWheelsChoice) {
    KXPullDownMenuBox* box = KXPullDownMenuBox::createWithSize(engine::Size(200, 75));
    // Setting a range puts the box on the first value of its list: 2010 when descending, 1 when
    // ascending. The second call below shows that an earlier value is replaced.
    box->setRange(1930, 2010, 1, true);
    EXPECT_EQ(box->getValue(), 2010);
    box->setRange(1, 12, 1, false);
    EXPECT_EQ(box->getValue(), 1);
    EXPECT_EQ(box->getValueLabel()->getString(), "1");
    box->setTagString("month");
    EXPECT_EQ(box->getTagLabel()->getString(), "month");

    m_scene->addChild(box);
    // The box is itself the wheel's delegate, so a choice can be handed to it directly; it must
    // cope with a null wheel.
    box->pullDownValueSelected(nullptr, 4);
    box->openMenu(nullptr);
    KXPullDownMenu* wheel = nullptr;
    for (engine::Node* child : m_scene->getChildren()) {
        if (auto* found = dynamic_cast<KXPullDownMenu*>(child)) wheel = found;
    }
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->getZOrder(), KXPullDownMenuBox::kWheelZOrder);
    EXPECT_EQ(middleValue(wheel), 4) << "the wheel opens on the box's value";
    // The opening animation has to end at full scale first, because rowCentre reckons with rows of
    // full height.
    frames(12);
    EXPECT_FLOAT_EQ(wheel->getScale(), 1.0f);
    // Row 4 is one below the middle, so from 4 it brings up 5. This tap scrolls; the later one on
    // row 3 chooses.
    tap(rowCentre(4));
    frames(20);
    tap(rowCentre(3));
    EXPECT_EQ(box->getValue(), 5);
    EXPECT_EQ(box->getValueLabel()->getString(), "5");
}

TEST_F(PullDownMenuTest, ABoxThatMayNotChooseHidesItsButton) {
    KXPullDownMenuBox* box = KXPullDownMenuBox::createWithSize(engine::Size(200, 75));
    box->setEnableSelectValue(false);
    EXPECT_FALSE(box->getButton()->isVisible());
    EXPECT_FALSE(box->getButton()->isEnabled());
    // Only the enabled state is checked after this call; the test says nothing about whether the
    // button shows again.
    box->setTouchEnable(true);
    EXPECT_TRUE(box->getButton()->isEnabled());
}

TEST_F(PullDownMenuTest, TheBackKeyLeavesWithoutChoosing) {
    KXPullDownMenu* wheel = open(1, 12, 1, false);
    // Keeps the wheel valid after the back key has taken it off the scene.
    wheel->retain();
    ASSERT_TRUE(fakejni::HostEvents(m_host.env()).backButton());
    director()->step();
    EXPECT_EQ(wheel->getParent(), nullptr);
    EXPECT_TRUE(m_chosen.values.empty());
    wheel->release();
}

}  // namespace
