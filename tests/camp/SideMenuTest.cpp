/*
 * Drives KXMainSideMenu with simulated fingers and checks where it comes to rest, which touches
 * get through to the camp beneath, and what its table and handle show. Touches enter through the
 * engine's GL view and so pass through normal dispatching; a counting layer in the same scene
 * records those that reach the camp. After a gesture the tests call settle() to let the slide
 * finish before comparing positions. The panel stack and the game parameters are shared state
 * outside the menu, which makes order matter in the tests that touch them.
 */
#include <gtest/gtest.h>

#include "../core/CoreTestSupport.h"
#include "camp/KXMainSideMenu.h"
#include "core/KXGameParameter.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/touch/TouchDispatcher.h"
#include "fakejni/FakeHost.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXTableView.h"
#include "shell/KXUILayer.h"
#include "shell/KXUILayerManager.h"
#include "support/CountingLayer.h"
#include "support/EngineTest.h"

namespace {

constexpr float kHandleY = 360.0f;

// The side menu over a layer standing for the camp, on a host of display density 2, with the packaged tables.
class SideMenuTest : public testsupport::EngineTest {
protected:
    SideMenuTest() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        // A density of 2 makes the drag threshold 25 x 2 = 50 points, which the drag distances in
        // the tests below are chosen around.
        m_host.registry().answer({fakejni::kDeviceClass, "getDeviceDIPScale", "()F"}, 2.0f);
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        engine::TouchDispatcher::getInstance();
        m_scene = engine::Scene::create();
        runScene(m_scene);
        m_camp = new testsupport::CountingLayer();
        m_camp->init();
        m_camp->autorelease();
        m_camp->setTouchEnabled(true);
        m_scene->addChild(m_camp);
    }
    ~SideMenuTest() override {
        // The stack pointer and the dispatcher outlive a single fixture, so both are reset here to
        // keep one test's state out of the next.
        KXHomePanelStack::set(nullptr);
        engine::TouchDispatcher::destroyInstance();
    }

    KXMainSideMenu* addMenu() {
        KXMainSideMenu* menu = KXMainSideMenu::createWithMain(nullptr);
        m_scene->addChild(menu, 6);
        return menu;
    }
    // The handle's centre on the screen, wherever the menu stands.
    static engine::Point handleOf(const KXMainSideMenu* menu) { return {1089.0f + menu->getPositionX(), kHandleY}; }
    // Takes the GL view's entry point as a member pointer, so down, move and up share one
    // conversion. Callers give y from the bottom of the screen while the view expects it from the
    // top: y = 100 is sent as 620. The finger id is always 1, so each down needs its up before the
    // next gesture.
    static void send(void (engine::GLView::*entry)(int, const int[], const float[], const float[]),
                     const engine::Point& at) {
        const float xs[] = {at.x};
        const float ys[] = {720.0f - at.y};
        const int ids[] = {1};
        (director()->getOpenGLView()->*entry)(1, ids, xs, ys);
    }
    static void down(const engine::Point& at) { send(&engine::GLView::handleTouchesBegin, at); }
    static void move(const engine::Point& at) { send(&engine::GLView::handleTouchesMove, at); }
    static void up(const engine::Point& at) { send(&engine::GLView::handleTouchesEnd, at); }
    static void tap(const engine::Point& at) {
        down(at);
        up(at);
    }
    static void settle() { director()->advanceSeconds(0.3); }

    fakejni::FakeHost m_host;
    coretest::CoreEnvironment m_env;
    engine::Scene* m_scene = nullptr;
    testsupport::CountingLayer* m_camp = nullptr;
};

TEST_F(SideMenuTest, HandleTapOpensAndASecondTapCloses) {
    KXMainSideMenu* menu = addMenu();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMin);
    tap(handleOf(menu));
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMax);
    // The handle has moved with the menu, so its position is worked out again for the second tap.
    tap(handleOf(menu));
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMin);
    EXPECT_EQ(m_camp->began, 0);
}

TEST_F(SideMenuTest, ADragUnderTheDensityThresholdCountsAsATap) {
    KXMainSideMenu* menu = addMenu();
    const engine::Point start = handleOf(menu);
    down(start);
    move(start + engine::Point(-40, 0));  // under 25 x 2 points
    up(start + engine::Point(-40, 0));
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMax);
}

TEST_F(SideMenuTest, TheLastDirectionOfADragDecides) {
    KXMainSideMenu* menu = addMenu();
    const engine::Point start = handleOf(menu);
    down(start);
    // 60 points is past the threshold of 50, so from here on this is a drag and no longer a tap.
    move(start + engine::Point(-60, 0));
    move(start + engine::Point(-150, 0));
    up(start + engine::Point(-150, 0));
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMax);

    // Mostly open, but the finger last moved right.
    const engine::Point again = handleOf(menu);
    down(again);
    move(again + engine::Point(60, 0));
    // The finger goes out to 60, back left to 55, then right again to 58. The final step of 3
    // points to the right is what closes the menu, not the distance covered or how far open it
    // still is.
    move(again + engine::Point(55, 0));
    move(again + engine::Point(58, 0));
    up(again + engine::Point(58, 0));
    EXPECT_LT(menu->getPositionX(), 86.0f);
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMin);
}

TEST_F(SideMenuTest, ATapLeftOfTheOpenBaseClosesAndReachesTheCampWhileTheBaseKeepsItsTouches) {
    KXMainSideMenu* menu = addMenu();
    menu->openAction();
    settle();
    tap({1200, 100});  // on the base
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMax);
    EXPECT_EQ(m_camp->began, 0);
    // Left of the base the touch does two things: it closes the menu and still goes on to the
    // camp, so the camp's count rises to 1.
    tap({600, 360});
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMin);
    EXPECT_EQ(m_camp->began, 1);
}

TEST_F(SideMenuTest, NoTouchStartsWhileAPanelIsOpen) {
    KXUILayer* home = KXUILayer::create(-100);
    m_scene->addChild(home);
    KXUILayerManager stack;
    stack.setTarget(home);
    KXHomePanelStack::set(&stack);
    KXMainSideMenu* menu = addMenu();
    // With a panel on the stack the tap on the handle is ignored; once clearUI() has emptied the
    // stack, the same tap opens the menu.
    stack.pushUILayer(KXUILayer::create(-110), false);
    tap(handleOf(menu));
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMin);
    stack.clearUI(false);
    tap(handleOf(menu));
    settle();
    EXPECT_FLOAT_EQ(menu->getPositionX(), KXMainSideMenu::kMoveMax);
    // The stack is a local object, so the shared pointer to it has to be cleared before the test
    // returns.
    KXHomePanelStack::set(nullptr);
    stack.setTarget(nullptr);
}

TEST_F(SideMenuTest, EntriesAndTableHeightFollowTheWitchLab) {
    // The order of the cases matters: the building count added for the second one stays in the
    // shared parameters, so the case without the lab must run first. Each case creates its own
    // menu after the change. Height does not grow in step with the entries: three give 513, six
    // give 680 rather than 1026.
    struct Case {
        bool witchLab;
        std::size_t entries;
        float height;
    } cases[] = {{false, 3, 513.0f}, {true, 6, 680.0f}};
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    parameter->loadCastleData(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        if (c.witchLab) parameter->addDoneBuildCount(1, 21);
        KXMainSideMenu* menu = addMenu();
        EXPECT_EQ(menu->getEntries().size(), c.entries);
        EXPECT_EQ(menu->numberOfCellsInTableView(menu->getTableView()), c.entries);
        EXPECT_FLOAT_EQ(menu->getTableView()->getViewSize().height, c.height);
    }
}

TEST_F(SideMenuTest, NewMarkSitsOnTheHandleOnlyWhileShown) {
    KXMainSideMenu* menu = addMenu();
    menu->showNewMark(true);
    // Showing the mark twice must leave a single child on the handle, as the count below checks.
    menu->showNewMark(true);
    EXPECT_NE(menu->getHandle()->getChildByTag(KXMainSideMenu::kNewMarkTag), nullptr);
    EXPECT_EQ(menu->getHandle()->getChildrenCount(), 1u);
    menu->showNewMark(false);
    EXPECT_EQ(menu->getHandle()->getChildByTag(KXMainSideMenu::kNewMarkTag), nullptr);
}

}  // namespace
