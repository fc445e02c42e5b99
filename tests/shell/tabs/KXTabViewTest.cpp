/*
 * Checks KXTabView together with the home panel stack: the view is pushed first, and changeTab
 * then places the chosen page above it. Tabs can be changed by code or by a tap, where a listener
 * may refuse. Panels opened from a page go on top of it and bring up a return button, and
 * returnLayer and quitLayer lead back down. A separate group of cases covers the colour function
 * that darkens a tab.
 */
#include "TabsTest.h"
#include "engine/node/Sprite.h"
#include "shell/KXMenu.h"

using engine::Color3B;
using engine::Point;

namespace {

struct BrightCase {
    Color3B colour;
    float factor;
    Color3B expected;
};

class GetColorBrightTest : public ::testing::TestWithParam<BrightCase> {};

TEST_P(GetColorBrightTest, ScalesOnlyTheValue) {
    const BrightCase& c = GetParam();
    const Color3B got = KXTabView::getColorBright(c.colour, c.factor);
    EXPECT_EQ(got.r, c.expected.r);
    EXPECT_EQ(got.g, c.expected.g);
    EXPECT_EQ(got.b, c.expected.b);
}

// Scaling the value keeps the proportions: (200, 100, 50) at half becomes (100, 50, 25), still
// 4:2:1. Black has no hue to work from and must stay black, and 200 * 2 = 400 is held at 255.
INSTANTIATE_TEST_SUITE_P(Colours, GetColorBrightTest,
                         ::testing::Values(BrightCase{{255, 255, 255}, 0.6f, {153, 153, 153}},
                                           BrightCase{{100, 100, 100}, 0.5f, {50, 50, 50}},
                                           BrightCase{{200, 100, 50}, 0.5f, {100, 50, 25}},
                                           BrightCase{{0, 0, 0}, 0.6f, {0, 0, 0}},
                                           BrightCase{{200, 200, 200}, 2.0f, {255, 255, 255}}));

// Answers false to beginChangeTab, which refuses the change. It records the tab asked about and
// counts changedTab calls, which should then stay at 0.
class RefusingListener : public KXTabViewProtocol {
public:
    bool beginChangeTab(KXTabView*, int index) override {
        asked = index;
        return false;
    }
    void changedTab(KXTabView*, int) override { ++changes; }
    int asked = 0;
    int changes = 0;
};

// Remembers the last tab announced. Tab numbers start at 1, so 0 means it was never told.
class CountingListener : public KXTabViewProtocol {
public:
    void changedTab(KXTabView*, int index) override { told = index; }
    int told = 0;
};

class KXTabViewTest : public TabsTest {
protected:
    // A view of three pages on the home stack, showing its first tab.
    KXTabView* openView() {
        KXTabView* view = KXTabView::create(3);
        for (int i = 0; i < 3; ++i) {
            m_pages[i] = KXUILayer::create(-120);
            view->addTab("tab", m_pages[i]);
        }
        // The view has to be on the stack before changeTab, which puts the page on top of it.
        m_stack.pushUILayer(view, false);
        view->changeTab(1);
        return view;
    }
    // Takes an index from 0, whereas changeTab and getCurrentTab count from 1: index 2 is tab 3.
    static Point centreOf(KXTabView* view, int index) {
        const engine::Rect& r = view->getTabRect(index);
        return Point(r.getMidX(), r.getMidY());
    }
    KXUILayer* m_pages[3] = {};
};

TEST_F(KXTabViewTest, ChangeTabShowsThePageAboveTheViewAndDimsTheOtherTabs) {
    KXTabView* view = openView();
    CountingListener listener;
    view->setListener(&listener);
    KXUILayer* panel = KXUILayer::create(-130);
    // Opens a panel over the first page, so the change of tab has something to clear away.
    view->addTabChild(panel);

    view->changeTab(2);

    EXPECT_EQ(view->getCurrentTab(), 2);
    EXPECT_EQ(listener.told, 2);
    // Just the view and the new page remain; the first page and the panel have gone from the
    // stack.
    ASSERT_EQ(m_stack.size(), 2u);
    EXPECT_EQ(m_stack.getTopUILayer(), m_pages[1]);
    EXPECT_TRUE(m_pages[1]->getParent() != nullptr);
    EXPECT_EQ(view->getTabSprite(1)->getColor().r, 255);
    EXPECT_EQ(view->getTabSprite(1)->getZOrder(), 2);
    // A tab that is not chosen is darkened to 255 * 0.6 = 153 and drawn behind the chosen one.
    EXPECT_EQ(view->getTabSprite(0)->getColor().r, 153);
    EXPECT_EQ(view->getTabSprite(0)->getZOrder(), 0);
    EXPECT_FALSE(view->getMenuItemByTag(KXUILayer::kReturnMenuTag)->isVisible());
}

TEST_F(KXTabViewTest, ChangeTabIgnoresMissingPagesAndADeadHomeLayer) {
    KXTabView* view = KXTabView::create(3);
    view->addTab("only", nullptr);
    // Adding a tab without a page still fills its slot, while the slots not added yet stay null.
    ASSERT_NE(view->getTab(0), nullptr);
    EXPECT_EQ(view->getTab(1), nullptr);
    m_stack.pushUILayer(view, false);

    // Tab 2 is within the count but was never added, and tab 4 lies beyond it. Current tab 0 means
    // none has been chosen.
    view->changeTab(2);
    view->changeTab(4);
    EXPECT_EQ(view->getCurrentTab(), 0);

    // Tab 1 does exist, so it is the missing home stack alone that stops the change.
    KXHomePanelStack::set(nullptr);
    view->changeTab(1);
    EXPECT_EQ(view->getCurrentTab(), 0);
    EXPECT_EQ(m_stack.size(), 1u);
}

TEST_F(KXTabViewTest, AddTabIgnoresTabsBeyondTheCount) {
    KXTabView* view = KXTabView::create(1);
    view->addTab("a", nullptr);
    KXUILayer* extra = KXUILayer::create(0);
    view->addTab("b", extra);
    EXPECT_EQ(view->getTab(1), nullptr);
    // The count is still the one from creation, so the view took no reference to the page it
    // turned away.
    EXPECT_EQ(extra->retainCount(), 1u);
}

TEST_F(KXTabViewTest, FourTabsUseTheNarrowLayout) {
    KXTabView* view = KXTabView::create(4);
    EXPECT_FLOAT_EQ(view->getTabRect(3).origin.x, 872.0f);
    EXPECT_FLOAT_EQ(view->getTabRect(3).size.width, 226.0f);
    EXPECT_EQ(KXTabView::create(0), nullptr);
    EXPECT_EQ(KXTabView::create(5), nullptr);
}

TEST_F(KXTabViewTest, TappingAnotherTabChangesToIt) {
    KXTabView* view = openView();
    tap(centreOf(view, 2));
    EXPECT_EQ(view->getCurrentTab(), 3);
    EXPECT_EQ(m_stack.getTopUILayer(), m_pages[2]);
}

TEST_F(KXTabViewTest, TouchOnTheCurrentTabOrEndingOnAnotherTabChangesNothing) {
    KXTabView* view = openView();
    // A press on the tab already shown is not taken as a press, so the pressed tab stays 0.
    press(centreOf(view, 0));
    EXPECT_EQ(view->getPressedTab(), 0);
    release();

    press(centreOf(view, 1));
    EXPECT_EQ(view->getPressedTab(), 2);
    // The finger goes down on tab 2 and lifts on tab 3. Neither is chosen, and the pressed tab is
    // cleared.
    moveTo(centreOf(view, 2));
    release();
    EXPECT_EQ(view->getCurrentTab(), 1);
    EXPECT_EQ(view->getPressedTab(), 0);
}

TEST_F(KXTabViewTest, ARefusingListenerKeepsTheCurrentTab) {
    KXTabView* view = openView();
    RefusingListener listener;
    view->setListener(&listener);
    tap(centreOf(view, 1));
    EXPECT_EQ(listener.asked, 2);
    EXPECT_EQ(listener.changes, 0);
    EXPECT_EQ(view->getCurrentTab(), 1);
    EXPECT_EQ(m_stack.getTopUILayer(), m_pages[0]);
    // A refusal leaves the pressed tab set, unlike a release on another tab; the next press starts
    // afresh.
    EXPECT_EQ(view->getPressedTab(), 2);

    // The stale press must not claim a touch outside the tabs.
    press(Point(640.0f, 300.0f));
    EXPECT_EQ(view->getPressedTab(), 0);
    release();
}

TEST_F(KXTabViewTest, ReturnButtonLeadsBackFromAPanelOpenedByAPage) {
    KXTabView* view = openView();
    auto* page = new KXUITab(-120);
    page->init();
    // Hands the reference from new to the pool, so the test need not release the page itself.
    page->autorelease();
    page->setTabView(view);
    KXUILayer* panel = KXUILayer::create(-130);

    // The page passes the panel to its tab view, which pushes it and shows the return button. That
    // path is open only after setTabView.
    page->addTabChild(panel);
    EXPECT_EQ(m_stack.getTopUILayer(), panel);
    EXPECT_TRUE(view->getMenuItemByTag(KXUILayer::kReturnMenuTag)->isVisible());

    // Takes away the panel alone and uncovers the first page, whereas quitLayer below also removes
    // the page and the view.
    view->returnLayer();
    EXPECT_EQ(m_stack.getTopUILayer(), m_pages[0]);
    EXPECT_FALSE(view->getMenuItemByTag(KXUILayer::kReturnMenuTag)->isVisible());

    view->quitLayer();
    EXPECT_EQ(m_stack.size(), 0u);
}

TEST_F(KXTabViewTest, APageWithoutATabViewPushesOnTheHomeStack) {
    auto* page = new KXUITab(-120);
    page->init();
    page->autorelease();
    KXUILayer* panel = KXUILayer::create(-130);
    // Without a tab view the page uses the home stack directly, so the panel still ends up on top.
    page->addTabChild(panel);
    EXPECT_EQ(m_stack.getTopUILayer(), panel);
}

TEST_F(KXTabViewTest, DestroyingTheViewReleasesItsPages) {
    openView();
    KXUILayer* page = m_pages[1];
    // Keeps the page alive past the view, so that its count can be read. The 1 expected below is
    // this reference.
    page->retain();
    m_stack.clearUI(false);
    // A frame has to pass for the releases still pending to take place.
    director()->step();
    EXPECT_EQ(page->retainCount(), 1u);
    EXPECT_EQ(page->getParent(), nullptr);
    page->release();
}

TEST_F(KXTabViewTest, DisablingTheViewDisablesEveryPage) {
    KXTabView* view = openView();
    view->disableLayer();
    EXPECT_FALSE(view->isTouchEnabled());
    // Covers the two pages that are not on the stack as well, since they could be shown later.
    for (KXUILayer* page : m_pages) EXPECT_FALSE(page->getDefaultMenu()->isEnabled());
    view->enableLayer();
    EXPECT_TRUE(view->isTouchEnabled());
    for (KXUILayer* page : m_pages) EXPECT_TRUE(page->getDefaultMenu()->isEnabled());
}

}  // namespace
