/*
 * Slides a KXChatView in and out by its handle and checks its position, what its pages are told,
 * and its unread badges. The panel rests at x -880 when shut and 0 when open; a tap on the handle
 * switches between them, and after a drag the direction of the last move decides. Two counting
 * pages record openings, closings and activations. Movement and badges need time to pass, so the
 * tests advance the director before reading them.
 */
#include <string>

#include "TabsTest.h"
#include "core/KXNetworkCache.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXChatView.h"

using engine::Point;

namespace {

class KXChatViewTest : public TabsTest {
protected:
    KXChatViewTest() {
        m_view = KXChatView::create(2);
        for (int i = 0; i < 2; ++i) {
            m_pages[i] = CountingChatTab::create();
            m_view->addTab("chat", m_pages[i]);
        }
        // Tabs are numbered from 1 here, while m_pages and getTabSprite count from 0.
        m_view->changeTab(1);
        m_home->addChild(m_view, 5);
    }

    // The handle's middle in window space, wherever the panel lies.
    Point handlePoint() const {
        const engine::Rect box = m_view->getHandle()->boundingBox();
        // Adds the panel's x but not its y, which relies on the panel lying at y 0. The point must
        // be taken anew after the panel has moved.
        return Point(m_view->getPositionX() + box.getMidX(), box.getMidY());
    }
    // Long enough for the slide to finish, so positions read afterwards are resting ones.
    void settle() { director()->advanceSeconds(0.2); }
    void tapHandle() {
        tap(handlePoint());
        settle();
    }

    KXChatView* m_view = nullptr;
    CountingChatTab* m_pages[2] = {};
};

TEST_F(KXChatViewTest, StartsShutWithOnlyTheHandleShowing) {
    EXPECT_FLOAT_EQ(m_view->getPositionX(), -880.0f);
    EXPECT_FALSE(m_view->isOpenWindow());
    EXPECT_EQ(m_view->getChildByTag(KXChatView::kShownPageTag), m_pages[0]);
    // Two tabs are accepted, while one or four give null.
    EXPECT_EQ(KXChatView::create(1), nullptr);
    EXPECT_EQ(KXChatView::create(4), nullptr);
}

TEST_F(KXChatViewTest, TappingTheHandleOpensThenShutsAndTellsEachPageOnce) {
    tapHandle();
    EXPECT_FLOAT_EQ(m_view->getPositionX(), 0.0f);
    for (CountingChatTab* page : m_pages) {
        EXPECT_EQ(page->opens, 1);
        EXPECT_TRUE(page->isOpened());
    }
    // Both pages hear of the opening, but only the shown one becomes active.
    EXPECT_EQ(m_pages[0]->actives, 1);
    EXPECT_EQ(m_pages[1]->actives, 0);  // not in the scene

    // Finishing a move again while the panel is already open must not tell the pages a second
    // time.
    m_view->finishMove();
    EXPECT_EQ(m_pages[0]->opens, 1);

    tapHandle();
    EXPECT_FLOAT_EQ(m_view->getPositionX(), -880.0f);
    for (CountingChatTab* page : m_pages) {
        EXPECT_EQ(page->closes, 1);
        EXPECT_FALSE(page->isOpened());
    }
}

TEST_F(KXChatViewTest, ADragThatEndsMovingLeftShutsAMostlyOpenPanel) {
    tapHandle();
    const Point start = handlePoint();
    press(start);
    moveTo(start + Point(60.0f, 0.0f));
    moveTo(start + Point(-40.0f, 0.0f));
    // The panel cannot go right of 0, so the first move leaves it there. The second goes from +60
    // to -40, a step of -100, and the panel follows to -100; measured from the press it would be
    // at -40.
    EXPECT_FLOAT_EQ(m_view->getPositionX(), -100.0f);
    release();
    settle();
    // It shuts although 780 of its 880 points were showing, because the last move went left.
    EXPECT_FLOAT_EQ(m_view->getPositionX(), -880.0f);
    EXPECT_EQ(m_pages[0]->closes, 1);
}

TEST_F(KXChatViewTest, ADragThatEndsMovingRightOpensAMostlyShutPanel) {
    const Point start = handlePoint();
    press(start);
    moveTo(start + Point(100.0f, 0.0f));
    // The panel follows the finger from -880 to -780. Just 100 points show, yet the move to the
    // right is enough to open it.
    EXPECT_FLOAT_EQ(m_view->getPositionX(), -780.0f);
    release();
    settle();
    EXPECT_FLOAT_EQ(m_view->getPositionX(), 0.0f);
}

TEST_F(KXChatViewTest, ChangingTabSwapsTheShownPageWithoutTheHomeStack) {
    tapHandle();
    m_view->changeTab(2);
    EXPECT_EQ(m_view->getCurrentTab(), 2);
    EXPECT_EQ(m_view->getChildByTag(KXChatView::kShownPageTag), m_pages[1]);
    // The old page has left the view but is still held by it, as the fixture's pointer is used
    // again later.
    EXPECT_EQ(m_pages[0]->getParent(), nullptr);
    EXPECT_EQ(m_pages[1]->actives, 1);
    EXPECT_EQ(m_view->getTabSprite(0)->getColor().r, 166);
    EXPECT_EQ(m_stack.size(), 0u);

    // Choosing the current tab again, or tab 3 of two, is ignored: the page is not activated
    // twice.
    m_view->changeTab(2);
    m_view->changeTab(3);
    EXPECT_EQ(m_pages[1]->actives, 1);
    EXPECT_EQ(m_view->getCurrentTab(), 2);
}

TEST_F(KXChatViewTest, BadgesFollowTheUnreadChatCount) {
    director()->advanceSeconds(1.0);
    EXPECT_FALSE(m_view->getHandleBadge()->isVisible());
    EXPECT_FALSE(m_view->getTabBadge()->isVisible());
    // A count of zero leaves the text empty instead of showing "0".
    EXPECT_EQ(m_view->getTabBadgeLabel()->getString(), "");

    engine::Array* entries = engine::Array::create();
    for (int t : {30, 20, 10, 0}) {
        engine::Dictionary* entry = engine::Dictionary::create();
        entry->setObject(engine::String::create(std::to_string(t)), "createdAt");
        entry->setObject(engine::String::create("1"), "typeId");
        entries->addObject(entry);
    }
    KXNetwork::sharedNetrork()->getNetworkCache()->calcUnreadChatCount(entries);
    // Four entries give a count of 3. This is settled first, so a failure below points to the
    // badges and not to the counting.
    ASSERT_EQ(KXNetwork::sharedNetrork()->getNetworkCache()->getUnreadChatCount(), 3);
    // The badges pick up the count as time runs, not at the moment it is calculated.
    director()->advanceSeconds(1.0);

    EXPECT_TRUE(m_view->getHandleBadge()->isVisible());
    EXPECT_TRUE(m_view->getTabBadge()->isVisible());
    EXPECT_EQ(m_view->getHandleBadgeLabel()->getString(), "3");
    EXPECT_EQ(m_view->getTabBadgeLabel()->getString(), "3");
}

}  // namespace
