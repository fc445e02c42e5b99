/*
 * Checks the stack that shows panels over a target layer. A plain push detaches the panel below
 * and disables the target's menu, while the remain-parent push leaves both as they are; popping
 * brings back the panel underneath. Panels are reference counted and held by the stack, so the
 * tests step a frame to let other references go before counting destructions. Finish callbacks may
 * push again while a pop or clear is still under way.
 */
#include "PanelTest.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"

namespace {

// Counts its own destruction, so a test sees when the stack lets a panel go.
class CountedPanel : public KXUILayer {
public:
    explicit CountedPanel(int* destroyed) : KXUILayer(-110, kDefaultMenuZOrder), m_destroyed(destroyed) {}
    ~CountedPanel() override { ++*m_destroyed; }

    // The panel is autoreleased, so once a step has passed it lives only as long as something such
    // as the stack retains it.
    static CountedPanel* create(int* destroyed) {
        auto* panel = new CountedPanel(destroyed);
        panel->init();
        panel->autorelease();
        return panel;
    }

private:
    int* m_destroyed;
};

class PanelStack : public PanelTest {
protected:
    // The target has to be set before any push, since panels are attached to it.
    PanelStack() {
        m_target = addMainLayer();
        m_manager.setTarget(m_target);
    }

    KXUILayer* panel() { return KXUILayer::create(-110); }
    bool targetEnabled() const { return m_target->getDefaultMenu()->isEnabled(); }

    KXUILayer* m_target = nullptr;
    KXUILayerManager m_manager;
};

TEST_F(PanelStack, PushShowsOnlyTheTopAndPopAttachesThePreviousAgain) {
    KXUILayer* first = panel();
    KXUILayer* second = panel();
    KXUILayer* third = panel();

    m_manager.pushUILayer(first, false);
    EXPECT_FALSE(targetEnabled());
    EXPECT_EQ(first->getParent(), m_target);
    // The z-order is ten times the depth in the stack: 10 for the first panel, 20 for the second,
    // 30 for the third.
    EXPECT_EQ(first->getZOrder(), 10);
    EXPECT_EQ(first->getManager(), &m_manager);

    m_manager.pushUILayer(second, false);
    m_manager.pushUILayer(third, false);
    step();  // the stack alone keeps the detached panels alive
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(third->getZOrder(), 30);
    EXPECT_EQ(m_manager.getTopUILayer(), third);

    m_manager.popUILayer(false);
    EXPECT_EQ(third->getManager(), nullptr);
    EXPECT_EQ(second->getParent(), m_target);
    EXPECT_EQ(second->getZOrder(), 20);
    // Two panels remain on the stack, so the target must stay disabled until the last one is
    // popped.
    EXPECT_FALSE(targetEnabled());

    m_manager.popUILayer(false);
    m_manager.popUILayer(false);
    EXPECT_TRUE(targetEnabled());
    EXPECT_EQ(m_manager.getTopUILayer(), nullptr);
}

TEST_F(PanelStack, PanelsPushedRemainingOnTheParentAreAllShownAndTheTargetStaysEnabled) {
    KXUILayer* first = panel();
    KXUILayer* second = panel();
    m_manager.pushUILayerRemainParent(first, false);
    m_manager.pushUILayerRemainParent(second, false);

    EXPECT_EQ(first->getParent(), m_target);
    EXPECT_EQ(second->getParent(), m_target);
    EXPECT_EQ(first->getZOrder(), 10);
    EXPECT_EQ(second->getZOrder(), 20);
    EXPECT_TRUE(targetEnabled());
}

TEST_F(PanelStack, SoundsPlayOnlyWhenAskedAndClearPlaysOnce) {
    m_manager.pushUILayer(panel(), true);
    m_manager.pushUILayer(panel(), false);
    m_manager.pushUILayerRemainParent(panel(), true);
    // Three pushes, of which the first and third ask for a sound.
    EXPECT_EQ(soundsStarted(), 2);

    // Empties the log so that the next count covers clearUI alone: one sound for three panels, not
    // one each.
    VqSoundTest_ClearLog();
    m_manager.clearUI(true);
    EXPECT_EQ(soundsStarted(), 1);
    EXPECT_EQ(m_manager.size(), 0u);
    EXPECT_TRUE(targetEnabled());
}

TEST_F(PanelStack, ClearingOrPoppingAnEmptyStackDoesNothing) {
    // Disabled by hand, so that a clear or pop which wrongly enabled the target on an empty stack
    // would be noticed.
    m_target->disableLayer();
    m_manager.clearUI(true);
    m_manager.popUILayer(true);
    m_manager.pushUILayer(nullptr, true);
    EXPECT_EQ(soundsStarted(), 0);
    EXPECT_FALSE(targetEnabled());
}

TEST_F(PanelStack, StackReleasesEveryPanelItLetsGo) {
    int destroyed = 0;
    m_manager.pushUILayer(CountedPanel::create(&destroyed), false);
    m_manager.pushUILayer(CountedPanel::create(&destroyed), false);
    m_manager.pushUILayer(CountedPanel::create(&destroyed), false);
    // Without this step the autorelease pool could still hold the panels, and a missing retain in
    // the stack would go unseen.
    step();
    EXPECT_EQ(destroyed, 0);

    m_manager.popUILayer(false);
    step();
    EXPECT_EQ(destroyed, 1);
    m_manager.clearUI(false);
    step();
    // One from the pop and two from the clear.
    EXPECT_EQ(destroyed, 3);
}

TEST_F(PanelStack, DestroyingTheStackDropsItsPanelsWithoutEnablingTheTarget) {
    int destroyed = 0;
    {
        // A separate manager in its own scope, so that its destructor runs in the middle of the
        // test.
        KXUILayerManager manager;
        manager.setTarget(m_target);
        manager.pushUILayer(CountedPanel::create(&destroyed), false);
        step();
        EXPECT_FALSE(targetEnabled());
    }
    step();
    EXPECT_EQ(destroyed, 1);
    // Destruction differs from clearUI here: the panels are released, but the target is left as it
    // was.
    EXPECT_FALSE(targetEnabled());
}

TEST_F(PanelStack, QuitOnTheTopPopsItWithTheCancelSound) {
    KXUILayer* below = panel();
    KXUILayer* top = panel();
    m_manager.pushUILayer(below, false);
    m_manager.pushUILayer(top, false);

    // From the top, quitting goes through the manager: the panel is popped, a sound plays and the
    // one below is attached again.
    top->quitLayer();
    EXPECT_EQ(soundsStarted(), 1);
    EXPECT_EQ(m_manager.getTopUILayer(), below);
    EXPECT_EQ(below->getParent(), m_target);
}

TEST_F(PanelStack, QuitBelowTheTopOnlyTakesThePanelOffItsParent) {
    KXUILayer* below = panel();
    KXUILayer* top = panel();
    m_manager.pushUILayerRemainParent(below, false);
    m_manager.pushUILayerRemainParent(top, false);

    // Below the top the manager's stack is untouched: the panel loses its parent but still counts
    // towards the size, and no sound plays.
    below->quitLayer();
    EXPECT_EQ(below->getParent(), nullptr);
    EXPECT_TRUE(m_manager.contains(below));
    EXPECT_EQ(m_manager.size(), 2u);
    EXPECT_EQ(soundsStarted(), 0);

    // Popping the top attaches the quit panel again, as it is now the top without a parent.
    m_manager.popUILayer(false);
    EXPECT_EQ(below->getParent(), m_target);
    EXPECT_EQ(below->getZOrder(), 10);
}

TEST_F(PanelStack, ClearButtonEmptiesTheStackOnlyFromTheTop) {
    KXUILayer* below = panel();
    KXUILayer* top = panel();
    m_manager.pushUILayerRemainParent(below, false);
    m_manager.pushUILayerRemainParent(top, false);

    // Ignored because another panel lies on top; the same request through the top panel's button
    // empties the stack.
    below->clearLayer();
    EXPECT_EQ(m_manager.size(), 2u);

    auto* clear = top->createClearMenu();
    clear->activate();
    EXPECT_EQ(m_manager.size(), 0u);
    EXPECT_TRUE(targetEnabled());
}

// Opens the next popup of a chain when the current one finishes, as the home screen's popups do.
class ChainOpener : public engine::Ref {
public:
    ChainOpener(KXUILayerManager* manager, KXUILayer* next) : m_manager(manager), m_next(next) {}
    void openNext(engine::Node*) { m_manager->pushUILayer(m_next, false); }

private:
    KXUILayerManager* m_manager;
    // A plain pointer that is not retained, so the panel must stay alive until openNext() hands it
    // to the stack.
    KXUILayer* m_next;
};

TEST_F(PanelStack, PanelOpenedByAFinishCallbackSurvivesTheClearThatFinishedItsOpener) {
    KXUILayer* first = panel();
    KXUILayer* next = panel();
    ChainOpener opener(&m_manager, next);
    // Clearing detaches this panel, which fires the callback and pushes the next one in the middle
    // of clearUI.
    first->setFinishCallback(&opener, callfuncN_selector(ChainOpener::openNext));
    m_manager.pushUILayer(first, false);
    m_manager.pushUILayerRemainParent(panel(), false);

    m_manager.clearUI(false);
    EXPECT_EQ(m_manager.getTopUILayer(), next);
    EXPECT_EQ(next->getParent(), m_target);
    // Depth 10 shows that the new panel landed on an already emptied stack. It must neither be
    // swept away by the running clear nor have the target enabled beneath it.
    EXPECT_EQ(next->getZOrder(), 10);
    EXPECT_FALSE(targetEnabled());
}

TEST_F(PanelStack, PanelOpenedByAFinishCallbackFollowsThePoppedOne) {
    KXUILayer* first = panel();
    KXUILayer* next = panel();
    ChainOpener opener(&m_manager, next);
    first->setFinishCallback(&opener, callfuncN_selector(ChainOpener::openNext));
    m_manager.pushUILayer(first, false);

    // The callback pushes during the pop of the last panel. The stack is not empty afterwards, so
    // the target has to stay disabled.
    m_manager.popUILayer(false);
    EXPECT_EQ(m_manager.getTopUILayer(), next);
    EXPECT_EQ(next->getParent(), m_target);
    EXPECT_FALSE(targetEnabled());
}

TEST_F(PanelStack, NewTargetDropsThePanelsOfTheOldOne) {
    m_manager.pushUILayer(panel(), false);
    KXUILayer* other = addMainLayer();
    // Changing the target drops the panels attached to the old one, silently, and later pushes go
    // to the new target.
    m_manager.setTarget(other);

    EXPECT_EQ(m_manager.size(), 0u);
    EXPECT_EQ(soundsStarted(), 0);
    KXUILayer* shown = panel();
    m_manager.pushUILayer(shown, false);
    EXPECT_EQ(shown->getParent(), other);
}

}  // namespace
