/*
 * Drives a menu with synthetic touches sent straight to the touch dispatcher and watches what
 * becomes selected, activated or passed on. A counting layer at priority 0 lies behind the menu
 * and reveals whether a touch was swallowed. The tests first show the menu under some parent, then
 * press, move and release one shared touch. They cover priority, creation from a null-terminated
 * list, tolerance for finger jitter and clipping by a window.
 */
#include <gtest/gtest.h>

#include "MenuTest.h"
#include "engine/node/Layer.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "support/CountingLayer.h"

using namespace engine;

namespace {

// A menu item without images, placed by its lower-left corner so that its rectangle in the menu is
// exactly the one given. It counts activations and then forwards them to the base class.
class CountingItem : public MenuItem {
public:
    static CountingItem* create(const Rect& rect) {
        auto* item = createWithInit<CountingItem>();
        item->setAnchorPoint(Point(0, 0));
        item->setPosition(rect.origin);
        item->setContentSize(rect.size);
        return item;
    }
    void activate() override {
        ++activations;
        MenuItem::activate();
    }
    int activations = 0;
};

using testsupport::CountingLayer;

class KXMenuTest : public MenuTest {
protected:
    // Lower than the layer's 0, so the dispatcher offers a touch to the menu first.
    static constexpr int kPriority = -200;

    KXMenuTest() {
        m_below = createWithInit<CountingLayer>();
        m_below->setTouchPriority(0);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
        m_item = CountingItem::create(Rect(200, 200, 100, 100));
        m_menu = KXMenu::create(kPriority, m_item, nullptr);
        m_menu->setPosition(Point(0, 0));
    }
    // The fixture owns the reference that came with new, and gives it back here.
    ~KXMenuTest() override { m_touch->release(); }

    // Takes the parent as an argument because the clipping test hangs the menu under a window
    // instead of the scene.
    void show(Node* parent) {
        parent->addChild(m_menu);
        director()->step();
    }
    void press(const Point& at) {
        m_touch->start(1, at, at);
        TouchDispatcher::getInstance()->touchesBegan({m_touch});
    }
    void moveTo(const Point& at) {
        m_touch->moveTo(at, at);
        TouchDispatcher::getInstance()->touchesMoved({m_touch});
    }
    void release() { TouchDispatcher::getInstance()->touchesEnded({m_touch}); }

    // Answers the Java call for the display density, so a test can scale the touch threshold
    // without a device.
    void setDensity(float scale) {
        m_host.registry().answer({fakejni::kDeviceClass, "getDeviceDIPScale", "()F"}, scale);
    }

    CountingLayer* m_below;
    CountingItem* m_item;
    KXMenu* m_menu;
    Touch* m_touch = new Touch();
};

TEST_F(KXMenuTest, TakesTouchesAtItsCreatorsPriorityAndSwallowsThem) {
    show(m_scene);
    EXPECT_EQ(TouchDispatcher::getInstance()->priorityOf(m_menu), kPriority);
    EXPECT_EQ(m_menu->getMenuPriority(), kPriority);
    press(Point(250, 250));
    release();
    EXPECT_EQ(m_item->activations, 1);
    EXPECT_EQ(m_below->began, 0);

    // This point misses the item, so the menu does not claim the touch and the layer behind gets
    // it.
    press(Point(600, 600));
    release();
    EXPECT_EQ(m_below->began, 1);
}

TEST_F(KXMenuTest, CreatesWithTheItemsUpToTheFirstNull) {
    KXMenu* empty = KXMenu::create(5, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getChildren().empty());
    EXPECT_EQ(empty->getMenuPriority(), 5);

    CountingItem* second = CountingItem::create(Rect(0, 0, 10, 10));
    KXMenu* two = KXMenu::create(5, CountingItem::create(Rect(0, 0, 10, 10)), second, nullptr);
    ASSERT_EQ(two->getChildren().size(), 2u);
    EXPECT_EQ(two->getChildren()[1], second);
}

// Moves from a press 10 points inside the item's right edge, so every move ends off the item.
struct JitterCase {
    // Display density, horizontal move in points, and whether the item is still selected after it.
    float density;
    float move;
    bool staysPressed;
};

class KXMenuJitterTest : public KXMenuTest, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(KXMenuJitterTest, KeepsThePressedItemUntilTheFingerPassesTheThreshold) {
    setDensity(GetParam().density);
    show(m_scene);
    press(Point(290, 250));
    // The item ends at x = 300, so a move of 25 reaches 315, off the item, and yet keeps it
    // pressed.
    moveTo(Point(290 + GetParam().move, 250));
    EXPECT_EQ(m_menu->getSelectedItem() == m_item, GetParam().staysPressed);
    release();
    EXPECT_EQ(m_item->activations, GetParam().staysPressed ? 1 : 0);
}

// At density 1 a move of 25.9 is still tolerated and 26 is not; at density 2 the tolerated move
// grows to 50 and 51 is too far.
INSTANTIATE_TEST_SUITE_P(Moves, KXMenuJitterTest,
                         ::testing::Values(JitterCase{1, 25, true}, JitterCase{1, 25.9f, true},
                                           JitterCase{1, 26, false}, JitterCase{2, 50, true},
                                           JitterCase{2, 51, false}));

TEST_F(KXMenuTest, FollowsTheFingerForTheRestOfTheTouchOnceItWasDragged) {
    show(m_scene);
    press(Point(290, 250));
    // 30 points from the press, beyond the 25 allowed at density 1, so the touch now counts as a
    // drag.
    moveTo(Point(320, 250));
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
    // Back within the threshold but off the item: the selection still follows, so nothing is pressed.
    moveTo(Point(305, 250));
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
    moveTo(Point(295, 250));
    EXPECT_EQ(m_menu->getSelectedItem(), m_item);
    release();
    EXPECT_EQ(m_item->activations, 1);

    // The next touch starts undragged again.
    press(Point(290, 250));
    // 20 points from the press and off the item. It stays selected, which shows that the drag
    // state of the previous touch was cleared.
    moveTo(Point(310, 250));
    EXPECT_EQ(m_menu->getSelectedItem(), m_item);
    release();
    EXPECT_EQ(m_item->activations, 2);
}

TEST_F(KXMenuTest, IgnoresItemsScrolledOutsideTheClippingNode) {
    // A window of 150 x 150 at (100, 100): the item at (200, 200) shows only its lower-left quarter.
    Node* window = Node::create();
    window->setAnchorPoint(Point(0, 0));
    window->setPosition(Point(100, 100));
    window->setContentSize(Size(150, 150));
    m_scene->addChild(window);
    // Cancels the window's offset of (100, 100), so the item still lies at (200, 200) in the scene
    // and the press points can be read as scene points.
    m_menu->setPosition(Point(-100, -100));
    m_menu->m_clippingNode = window;
    show(window);

    press(Point(280, 280));  // on the item, outside the window
    release();
    EXPECT_EQ(m_item->activations, 0);
    // A press on the clipped part is not claimed and falls through to the layer; the press inside
    // the window below leaves this count at 1.
    EXPECT_EQ(m_below->began, 1);

    press(Point(220, 220));  // on the item, inside the window
    release();
    EXPECT_EQ(m_item->activations, 1);
    EXPECT_EQ(m_below->began, 1);
}

}  // namespace
