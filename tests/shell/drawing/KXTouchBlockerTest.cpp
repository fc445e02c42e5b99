/*
 * Checks that the blocker keeps touches from a layer registered at a later priority. The layer
 * below counts the touches that reach it: the count stays still while the blocker is registered
 * and rises once it is disabled or removed.
 */
#include <gtest/gtest.h>

#include "DrawingTest.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "shell/KXTouchBlocker.h"
#include "support/CountingLayer.h"

using namespace engine;

namespace {

using testsupport::CountingLayer;

class KXTouchBlockerTest : public DrawingTest {
protected:
    // Lower numbers are served first, so the blocker at -10 sees a touch before the layer at 0.
    KXTouchBlockerTest() {
        m_below = createWithInit<CountingLayer>();
        m_below->setTouchPriority(0);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
        m_blocker = KXTouchBlocker::create(-10);
        m_scene->addChild(m_blocker);
    }
    // The fixture created the touch with new, so it gives up that reference here.
    ~KXTouchBlockerTest() override { m_touch->release(); }

    // Sends both begin and end, so no touch is left open between taps.
    void tap() {
        m_touch->start(1, Point(640, 360), Point(640, 360));
        TouchDispatcher::getInstance()->touchesBegan({m_touch});
        TouchDispatcher::getInstance()->touchesEnded({m_touch});
    }

    CountingLayer* m_below;
    KXTouchBlocker* m_blocker;
    Touch* m_touch = new Touch();
};

TEST_F(KXTouchBlockerTest, SwallowsEveryTouchAtItsPriorityFromCreation) {
    EXPECT_TRUE(m_blocker->isBlocking());
    EXPECT_EQ(TouchDispatcher::getInstance()->priorityOf(m_blocker), -10);
    tap();
    tap();
    EXPECT_EQ(m_below->began, 0);
}

TEST_F(KXTouchBlockerTest, DisabledLetsTouchesThroughAndEnabledBlocksAgain) {
    m_blocker->disableBlock();
    tap();
    EXPECT_EQ(m_below->began, 1);
    m_blocker->enableBlock();
    tap();
    // Still 1: the second tap was swallowed, and the count is from the first.
    EXPECT_EQ(m_below->began, 1);
}

TEST_F(KXTouchBlockerTest, LeavingItsParentEndsTheRegistration) {
    m_blocker->removeFromParent();
    EXPECT_FALSE(TouchDispatcher::getInstance()->isRegistered(m_blocker));
    tap();
    EXPECT_EQ(m_below->began, 1);
}

}  // namespace
