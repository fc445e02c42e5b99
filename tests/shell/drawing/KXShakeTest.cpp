/*
 * Runs the shake action on a node resting at (100, 100) and checks its range, its end and an early
 * stop. While it runs, the node's position is a random offset around (0, 0), not around the
 * resting place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DrawingTest.h"
#include "engine/base/Random.h"
#include "shell/KXShake.h"

using namespace engine;

namespace {

class KXShakeTest : public DrawingTest {
protected:
    KXShakeTest() {
        // A fixed seed gives the same offsets on each run.
        Random::seed(7);
        m_node = Node::create();
        m_node->setPosition(100, 100);
        m_scene->addChild(m_node);
    }
    Node* m_node;
};

TEST_F(KXShakeTest, JumpsAroundTheOriginWithinTheStrengthAndReturnsWhenDone) {
    m_node->runAction(KXShake::actionWithDuration(0.5f, 20.0f));
    bool moved = false;
    // Twenty frames cover a third of a second, so the 0.5 s action is still running when the loop
    // ends.
    for (int frame = 0; frame < 20; ++frame) {
        director()->step(1.0f / 60.0f);
        Point p = m_node->getPosition();
        if (m_node->numberOfRunningActions() == 0) break;
        EXPECT_GE(p.x, -20.0f);
        EXPECT_LT(p.x, 20.0f);
        EXPECT_GE(p.y, -20.0f);
        EXPECT_LT(p.y, 20.0f);
        moved = moved || p.x != 0.0f || p.y != 0.0f;
    }
    EXPECT_TRUE(moved);
    director()->stepFrames(30);
    EXPECT_EQ(m_node->numberOfRunningActions(), 0u);
    EXPECT_EQ(m_node->getPosition(), Point(100, 100));
}

TEST_F(KXShakeTest, StoppedEarlyPutsTheTargetBack) {
    Action* shake = m_node->runAction(KXShake::actionWithDuration(5.0f, 20.0f));
    director()->stepFrames(3);
    ASSERT_NE(m_node->getPosition(), Point(100, 100));
    // No frame is stepped afterwards, so stopping itself must restore the position.
    m_node->stopAction(shake);
    EXPECT_EQ(m_node->getPosition(), Point(100, 100));
}

TEST_F(KXShakeTest, EachAxisKeepsItsOwnStrength) {
    // The third argument is the vertical strength; 0 must pin y to 0 while x still moves.
    m_node->runAction(KXShake::actionWithDuration(1.0f, 12.0f, 0.0f));
    float widest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        director()->step(1.0f / 60.0f);
        EXPECT_EQ(m_node->getPositionY(), 0.0f);
        widest = std::max(widest, std::fabs(m_node->getPositionX()));
    }
    EXPECT_GT(widest, 0.0f);
    EXPECT_LE(widest, 12.0f);
}

}  // namespace
