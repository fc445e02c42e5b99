// Where the tutorial follower taps for an arrow: the button the arrow heads for, wherever the layout put it, and
// one arrow's length past it when no button stands ahead.
#include <gtest/gtest.h>

#include "RunnerFollow.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXUILayer.h"
#include "support/EngineTest.h"

namespace {

class RunnerFollowTest : public testsupport::EngineTest {
protected:
    RunnerFollowTest() {
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        m_scene = engine::Scene::create();
        m_panel = KXUILayer::create(-100);
        m_scene->addChild(m_panel);
        runScene(m_scene);
        m_arrow = KXIndicator::createWithFileName("tutorial_arrow_1_big.png", KXIndicator::kDown);
        m_panel->addChild(m_arrow);
        m_arrow->setPosition(engine::Point(400, 400));
        m_arrow->setDirection(KXIndicator::kDown);
    }
    // A button of the size centred at the design point.
    engine::MenuItem* button(const engine::Point& centre, float side, engine::Node* parent = nullptr) {
        engine::MenuItem* item = engine::MenuItem::create();
        item->setContentSize(engine::Size(side, side));
        item->setAnchorPoint(engine::Point(0.5f, 0.5f));
        item->setPosition(centre);
        (parent ? parent : m_panel)->addChild(item);
        return item;
    }
    // The tap in design points (origin bottom left).
    engine::Point target() const {
        float x = 0.0f;
        float y = 0.0f;
        EXPECT_TRUE(runner::TutorialFollower::targetOf(*m_arrow, x, y));
        return engine::Point(x, 720.0f - y);
    }
    float reach() const { return std::max(m_arrow->getContentSize().width, m_arrow->getContentSize().height); }

    engine::Scene* m_scene = nullptr;
    KXUILayer* m_panel = nullptr;
    KXIndicator* m_arrow = nullptr;
};

TEST_F(RunnerFollowTest, TapsTheNearestButtonAheadAndSkipsTheLittleOnes) {
    ASSERT_NE(m_arrow, nullptr);
    button(engine::Point(400, 400 - reach() * 0.6f), 30.0f);  // a card's information button
    button(engine::Point(430, 400 - reach() * 2.0f), 120.0f);
    button(engine::Point(400, 400 - reach() * 2.4f), 120.0f);            // further on
    button(engine::Point(400 + reach() * 1.5f, 400 - reach()), 120.0f);  // off to the side
    const engine::Point tap = target();
    EXPECT_NEAR(tap.x, 430.0f, 1.0f);
    EXPECT_NEAR(tap.y, 400.0f - reach() * 2.0f, 1.0f);
}

TEST_F(RunnerFollowTest, WithoutAButtonAheadTapsOneArrowLengthPastIt) {
    ASSERT_NE(m_arrow, nullptr);
    button(engine::Point(400, 400 + reach()), 120.0f);  // behind the arrow
    KXUILayer* other = KXUILayer::create(-200);
    m_scene->addChild(other);
    button(engine::Point(400, 400 - reach()), 120.0f, other);  // another panel's
    const engine::Point tap = target();
    EXPECT_NEAR(tap.x, 400.0f, 1.0f);
    EXPECT_NEAR(tap.y, 400.0f - reach(), 1.0f);
    m_arrow->setPosition(engine::Point(-1000, -1000));
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_FALSE(runner::TutorialFollower::targetOf(*m_arrow, x, y)) << "a parked arrow points at nothing";
}

}  // namespace
