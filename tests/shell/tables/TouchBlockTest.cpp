/*
 * Puts a TouchBlock over a counting layer and checks which touches still reach that layer. The
 * block sits in a holder node, so its area depends on the holder's position and its effect on the
 * holder's visibility as well as its own.
 */
#include <gtest/gtest.h>

#include "TablesTest.h"
#include "engine/node/Layer.h"
#include "shell/TouchBlock.h"
#include "support/CountingLayer.h"

using namespace engine;

namespace {

using testsupport::CountingLayer;

class TouchBlockTest : public TablesTest {
protected:
    TouchBlockTest() {
        m_below = createWithInit<CountingLayer>();
        m_below->setTouchPriority(0);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
        m_holder = Node::create();
        m_holder->setPosition(Point(100, 100));
        // With the holder at (100, 100) the block covers x 100 to 300 and y 100 to 200 in the
        // window. Priority -10 is served before the layer's 0, without which it could not stop a
        // touch.
        m_block = TouchBlock::createWithSize(Size(200, 100), -10);
        m_holder->addChild(m_block);
        m_scene->addChild(m_holder);
        director()->step();
    }

    // Returns the increase rather than the total, so several calls can follow one another in a
    // test.
    int reachesBelow(const Point& at) {
        const int before = m_below->began;
        press(at);
        release();
        return m_below->began - before;
    }

    CountingLayer* m_below = nullptr;
    Node* m_holder = nullptr;
    TouchBlock* m_block = nullptr;
};

TEST_F(TouchBlockTest, SwallowsOnlyTouchesInsideItsArea) {
    EXPECT_EQ(m_block->getTouchPriority(), -10);
    EXPECT_EQ(reachesBelow(Point(150, 150)), 0);
    // One point inside the far corner at (300, 200), to catch an area that is too small or
    // misplaced.
    EXPECT_EQ(reachesBelow(Point(299, 199)), 0);
    EXPECT_EQ(reachesBelow(Point(50, 150)), 1);
    EXPECT_EQ(reachesBelow(Point(150, 250)), 1);
}

TEST_F(TouchBlockTest, LetsEverythingThroughWhenItOrItsParentIsHidden) {
    m_block->setVisible(false);
    EXPECT_EQ(reachesBelow(Point(150, 150)), 1);
    m_block->setVisible(true);
    // The block itself is visible again here, so checking its own flag is not enough; its parent's
    // counts too.
    m_holder->setVisible(false);
    EXPECT_EQ(reachesBelow(Point(150, 150)), 1);
}

}  // namespace
