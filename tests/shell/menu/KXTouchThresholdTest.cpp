/*
 * Checks how far a touch may move from its start before it counts as a drag, on either axis or on
 * a chosen one. A threshold is reset to the start point and then asked about later points; once
 * passed, it stays passed until the next reset.
 */
#include <gtest/gtest.h>

#include "MenuTest.h"
#include "shell/KXTouchThreshold.h"

using namespace engine;

namespace {

struct AxisCase {
    Point to;
    bool any;
    bool horizontal;
    bool vertical;
};

class KXTouchThresholdTest : public MenuTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(KXTouchThresholdTest, CountsOnlyTheAxesAskedFor) {
    const Point start(100, 100);
    // Separate objects, because a passed threshold is remembered and would colour the next
    // question.
    KXTouchThreshold any, horizontal, vertical;
    for (KXTouchThreshold* threshold : {&any, &horizontal, &vertical}) threshold->reset(start);
    EXPECT_EQ(any.isOverTouchThreshold(GetParam().to), GetParam().any);
    EXPECT_EQ(horizontal.isOverTouchThresholdX(GetParam().to), GetParam().horizontal);
    EXPECT_EQ(vertical.isOverTouchThresholdY(GetParam().to), GetParam().vertical);
}

// Axes are measured on their own: (125, 125) is about 35 points away but 25 on each axis, which is
// still within. A move of 25.5 is too, while 26 is over.
INSTANTIATE_TEST_SUITE_P(Moves, KXTouchThresholdTest,
                         ::testing::Values(AxisCase{Point(125, 125), false, false, false},
                                           AxisCase{Point(74.5f, 100), false, false, false},
                                           AxisCase{Point(126, 100), true, true, false},
                                           AxisCase{Point(100, 74), true, false, true},
                                           AxisCase{Point(130, 130), true, true, true}));

TEST_F(MenuTest, ThresholdStaysPassedUntilReset) {
    KXTouchThreshold threshold;
    threshold.reset(Point(0, 0));
    EXPECT_TRUE(threshold.isOverTouchThreshold(Point(0, 30)));
    // Back at the start point and still over, which keeps a drag from turning into a tap.
    EXPECT_TRUE(threshold.isOverTouchThreshold(Point(0, 0)));
    threshold.reset(Point(0, 0));
    EXPECT_FALSE(threshold.isOverTouchThreshold(Point(0, 10)));
}

}  // namespace
