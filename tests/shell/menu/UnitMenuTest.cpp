// Unit grids: layout, taps, the accelerating long-touch repetition on the manual clock, and drags off an icon.
#include <gtest/gtest.h>

#include <vector>

#include "MenuTest.h"
#include "engine/core/GLView.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/UnitMenu.h"

namespace {

// With gaps of 14 across and 7 down, icons of this size lie 114 apart in a row and 107 apart
// between rows; the positions expected below follow from these steps.
constexpr float kIcon = 100.0f;
// Top left corner of the grid, with y pointing up, so rows are laid out downwards from 540.
const engine::Point kOrigin(200.0f, 540.0f);

// Icons of 100 x 100; it records taps, repetitions (with the clock at each) and long-touch ends.
class RecordingDelegate : public UnitMenuDelegate {
public:
    void pushCharacter(UnitMenuBase* /*menu*/, int index) override { taps.push_back(index); }
    engine::Node* createCharacterMenu(UnitMenuBase* /*menu*/, int /*index*/) override {
        // The bare node shows nothing, but it needs a size: the expected centres and touch points
        // below all assume 100 x 100.
        engine::Node* icon = engine::Node::create();
        icon->setContentSize(engine::Size(kIcon, kIcon));
        return icon;
    }
    bool longTouch(UnitMenuBase* /*menu*/) override {
        // Storing the clock's time, not just a count, lets a test measure the gap between two
        // repetitions.
        repeats.push_back(engine::Clock::current().nowMicros());
        return true;
    }
    void endLongTouch(UnitMenuBase* /*menu*/) override { ++ends; }

    std::vector<int> taps;
    std::vector<int64_t> repeats;
    int ends = 0;
};

class UnitMenuTest : public MenuTest {
protected:
    // The dispatcher is a singleton, so it is made and destroyed with each fixture; otherwise the
    // touch state of one test could reach the next.
    UnitMenuTest() { engine::TouchDispatcher::getInstance(); }
    ~UnitMenuTest() override { engine::TouchDispatcher::destroyInstance(); }

    UnitMenu* addGrid(int count, bool longTouch) {
        UnitMenu* grid = UnitMenu::createWithTarget(&m_delegate, count, kOrigin);
        grid->setEnableLongTouch(longTouch);
        m_scene->addChild(grid);
        return grid;
    }
    // Sends one finger through the view entry point passed as a member pointer, so down, move and
    // up share the conversion. The id is 1 each time, which ties a move or an end to the touch
    // that began before it.
    static void send(void (engine::GLView::*entry)(int, const int[], const float[], const float[]),
                     const engine::Point& at) {
        const float xs[] = {at.x};
        // The view counts y from the top and the scene from the bottom of a height of 720, so
        // scene y 490 goes in as 230.
        const float ys[] = {720.0f - at.y};
        const int ids[] = {1};
        (director()->getOpenGLView()->*entry)(1, ids, xs, ys);
    }
    static void down(const engine::Point& at) { send(&engine::GLView::handleTouchesBegin, at); }
    static void move(const engine::Point& at) { send(&engine::GLView::handleTouchesMove, at); }
    static void up(const engine::Point& at) { send(&engine::GLView::handleTouchesEnd, at); }

    RecordingDelegate m_delegate;
};

// Centre of icon 0: half an icon right of the origin and half an icon below it, 200 + 50 and 540 -
// 50.
const engine::Point kFirstIcon(250.0f, 490.0f);

TEST_F(UnitMenuTest, IconsFormRowsOfFiveUpToTenThenTwoRows) {
    struct Case {
        int count;
        int columns;
    };
    // Above ten icons the columns are half the count, rounded up: 12 gives 6, and 13 gives 7 with
    // only 6 icons in the second row.
    for (const Case& c : {Case{10, 5}, Case{12, 6}, Case{13, 7}}) {
        SCOPED_TRACE(c.count);
        UnitMenu* grid = addGrid(c.count, false);
        const int last = c.count - 1;
        // Index columns - 1 closes the first row and index columns opens the second, so this pair
        // pins the exact place of the break.
        EXPECT_FLOAT_EQ(grid->getMenuSprite(c.columns - 1)->getPositionY(), 490.0f);
        EXPECT_FLOAT_EQ(grid->getMenuSprite(c.columns)->getPositionY(), 383.0f);
        EXPECT_FLOAT_EQ(grid->getMenuSprite(c.columns)->getPositionX(), 250.0f);
        EXPECT_FLOAT_EQ(grid->getMenuSprite(last)->getPositionY(), 383.0f);
        // There is no gap after the last column, hence the minus 14: 5 columns make 556 and 7 make
        // 784.
        EXPECT_FLOAT_EQ(grid->getContentSize().width, 114.0f * static_cast<float>(c.columns) - 14.0f);
    }
    UnitMenu* grid = addGrid(10, false);
    EXPECT_EQ(grid->getMenuSprite(0)->getPosition(), kFirstIcon);
    // With five columns, index 7 is column 2 of row 1: x = 250 + 2 * 114 = 478 and y = 490 - 107 =
    // 383.
    EXPECT_EQ(grid->getMenuSprite(7)->getPosition(), engine::Point(478.0f, 383.0f));
    EXPECT_EQ(grid->getMenuSprite(10)->getParent(), nullptr);  // outside the list: a new empty node
}

TEST_F(UnitMenuTest, AShortFirstRowStillGivesTheGridItsExtent) {
    // The width counts the three columns in use, not the five a full row would have: 3 * 114 - 14
    // = 328.
    EXPECT_FLOAT_EQ(addGrid(3, false)->getContentSize().width, 3 * 114.0f - 14.0f);
}

TEST_F(UnitMenuTest, TapsAndLongTouchesReachTheDelegateOnce) {
    UnitMenu* grid = addGrid(3, true);
    down(kFirstIcon);
    EXPECT_FLOAT_EQ(grid->getMenuSprite(0)->getScale(), 1.02f);
    // Shorter than the 0.3 s before the first repetition, so lifting the finger counts as a tap.
    director()->advanceSeconds(0.25);
    up(kFirstIcon);
    EXPECT_EQ(m_delegate.taps, std::vector<int>{0});
    EXPECT_TRUE(m_delegate.repeats.empty());
    EXPECT_FLOAT_EQ(grid->getMenuSprite(0)->getScale(), 1.0f);

    director()->advanceSeconds(0.5);  // the press is over: no late repetition
    EXPECT_TRUE(m_delegate.repeats.empty());

    down(kFirstIcon);
    // Just past 0.3 s: one repetition has come and the second is not due before 0.6 s.
    director()->advanceSeconds(0.31);
    up(kFirstIcon);
    EXPECT_EQ(m_delegate.repeats.size(), 1u);
    // The count covers both presses, so it also shows that the earlier tap reported no long-touch
    // end.
    EXPECT_EQ(m_delegate.ends, 1);
    // Still the one tap from before: a press that has repeated gives no tap when it ends.
    EXPECT_EQ(m_delegate.taps.size(), 1u);
    EXPECT_FLOAT_EQ(grid->getMenuSprite(0)->getScale(), 1.0f);
}

TEST_F(UnitMenuTest, RepetitionsAccelerateAndDoubleFromTheEleventhTick) {
    addGrid(3, true);
    const int64_t start = engine::Clock::current().nowMicros();
    down(kFirstIcon);
    director()->advanceSeconds(1.6);
    // Ten single ticks plus a double eleventh make 12 entries; the assertion also guards the
    // indexing up to 11 below.
    ASSERT_GE(m_delegate.repeats.size(), 12u);
    // Each tick comes at the first frame after its interval, measured from the tick before.
    const double intervals[] = {0.3, 0.3, 0.2308, 0.1775, 0.1366, 0.1051, 0.0808, 0.0622, 0.0478, 0.0368};
    const double frame = director()->getAnimationInterval();
    int64_t previous = start;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const double gap = static_cast<double>(m_delegate.repeats[i] - previous) / 1e6;
        EXPECT_GE(gap, intervals[i] - 1e-3);
        // A tick can only fall on a frame, so it may be up to one frame late; the extra
        // millisecond absorbs rounding.
        EXPECT_LT(gap, intervals[i] + frame + 1e-3);
        previous = m_delegate.repeats[i];
    }
    // The ten intervals add up to about 1.478 s; the tolerance leaves room for the frame delays,
    // which add up from tick to tick.
    EXPECT_NEAR(static_cast<double>(m_delegate.repeats[9] - start) / 1e6, 1.48, 0.1);
    EXPECT_EQ(m_delegate.repeats[10], m_delegate.repeats[11]);  // the eleventh tick repeats twice
    EXPECT_NE(m_delegate.repeats[9], m_delegate.repeats[10]);
    up(kFirstIcon);
    EXPECT_EQ(m_delegate.ends, 1);
    EXPECT_TRUE(m_delegate.taps.empty());
}

TEST_F(UnitMenuTest, DraggingOffAnIconEndsItsPressAndLongTouch) {
    UnitMenu* grid = addGrid(3, true);
    down(kFirstIcon);
    director()->advanceSeconds(0.31);
    move(kFirstIcon + engine::Point(20.0f, 0.0f));  // still on the icon
    EXPECT_TRUE(grid->isLongTouching());
    // The row covers y 440 to 540, so 300 is clearly outside it.
    move(engine::Point(250.0f, 300.0f));  // below the row
    EXPECT_FALSE(grid->isLongTouching());
    EXPECT_EQ(m_delegate.ends, 1);
    EXPECT_FLOAT_EQ(grid->getMenuSprite(0)->getScale(), 1.0f);
    move(kFirstIcon);  // ignored until the finger lifts
    EXPECT_FLOAT_EQ(grid->getMenuSprite(0)->getScale(), 1.0f);
    const size_t repeats = m_delegate.repeats.size();
    // Longer than the first interval, so a long touch that was still running would add a
    // repetition here.
    director()->advanceSeconds(0.5);
    up(kFirstIcon);
    EXPECT_EQ(m_delegate.repeats.size(), repeats);
    EXPECT_TRUE(m_delegate.taps.empty());
    EXPECT_EQ(m_delegate.ends, 1);
}

TEST_F(UnitMenuTest, WithoutLongTouchAPressFollowsTheFingerToAnotherIcon) {
    UnitMenu* grid = addGrid(3, false);
    down(kFirstIcon);
    // One column step to the right, 250 + 114 = 364, is the centre of icon 1; the press moves
    // there and the tap goes to it instead of icon 0.
    move(engine::Point(364.0f, 490.0f));
    EXPECT_FLOAT_EQ(grid->getMenuSprite(1)->getScale(), 1.02f);
    up(engine::Point(364.0f, 490.0f));
    EXPECT_EQ(m_delegate.taps, std::vector<int>{1});
    down(engine::Point(100.0f, 100.0f));  // off every icon: not taken
    up(engine::Point(100.0f, 100.0f));
    EXPECT_EQ(m_delegate.taps.size(), 1u);
}

TEST_F(UnitMenuTest, TheQueueGridAsksItsDelegateForEveryEntry) {
    struct Queue : RecordingDelegate {
        int numberOfMenuCount() override { return entries; }
        int entries = 0;
    } queue;
    UnitMenuCancel* grid = UnitMenuCancel::createWithTarget(&queue);
    m_scene->addChild(grid);
    // The count shrinks from pass to pass, so equal child counts show that updateMenu also drops
    // the icons of the previous pass.
    for (int entries : {4, 2, 0}) {
        queue.entries = entries;
        grid->updateMenu();
        EXPECT_EQ(grid->getChildrenCount(), static_cast<unsigned int>(entries));
    }
}

}  // namespace
