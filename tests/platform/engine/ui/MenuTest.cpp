/*
 * Taps on menus in a running scene and checks, through a shared log, which handler answered. Items
 * call back into a Screen, whose layer can also take touches, so the log shows whether the menu
 * claimed a touch or let it through. The fixture adds the screen to the scene first, and a menu
 * registers with the dispatcher once it is added below that screen. Item positions are chosen so
 * that a tap hits one item, two overlapping ones or none.
 */
#include "UiTestSupport.h"
#include "engine/node/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// A screen with handlers for its items, and a layer that logs whether it saw a touch.
struct Screen : Layer {
    static Screen* create(std::vector<std::string>* log) {
        auto* screen = createWithInit<Screen>();
        // The log is set only after init has run, so nothing called during init may write to it.
        screen->log = log;
        return screen;
    }
    void pressA(Ref*) { log->push_back("A"); }
    void pressB(Ref*) { log->push_back("B"); }
    void closeSelf(Ref*) {
        // Logs before leaving the parent: removal may drop the last reference to this screen, and
        // log is one of its members.
        log->push_back("close");
        removeFromParent();
    }
    bool onTouchBegan(Touch*) override {
        log->push_back("layer");
        return true;
    }
    std::vector<std::string>* log = nullptr;
};

// The empty image node gives the item its size, which is also its touch area, centred on the
// position. No selected or disabled image is given.
MenuItem* itemAt(Screen* target, SEL_MenuHandler selector, const Point& position, const Size& size) {
    auto* image = Node::create();
    image->setContentSize(size);
    MenuItemSprite* item = MenuItemSprite::create(image, nullptr, nullptr, target, selector);
    item->setPosition(position);
    return item;
}

// These tests place items in window coordinates: their menu stands at the origin, not at the window centre.
Menu* menuAtOrigin(const std::vector<MenuItem*>& items) {
    Menu* menu = Menu::createWithItems(items);
    menu->setPosition(0, 0);
    return menu;
}

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen = Screen::create(&log);
        scene->addChild(screen);
    }
    Screen* screen = nullptr;
};

TEST_F(MenuTest, ANewMenuStandsAtTheWindowCentreWithItsItemsAroundIt) {
    Menu* menu = Menu::createWithItems({itemAt(screen, menu_selector(Screen::pressA), Point(0, 0), Size(40, 40))});
    EXPECT_EQ(menu->getPosition(), Point(640, 360));
    EXPECT_EQ(Menu::create()->getPosition(), Point(640, 360));
    screen->addChild(menu);
    tap(10, 10);
    tap(650, 370);
    // The item covers 20 points to each side of (640, 360): the tap at (650, 370) hits it, the one
    // at (10, 10) does not.
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST_F(MenuTest, AMenuUnderALayerTakesTouchesOnItsItemsBeforeTheLayer) {
    screen->setTouchEnabled(true);  // priority 0; the menu's default is -128
    Menu* menu = menuAtOrigin({itemAt(screen, menu_selector(Screen::pressA), Point(100, 100), Size(50, 50))});
    screen->addChild(menu);
    EXPECT_EQ(TouchDispatcher::getInstance()->priorityOf(menu), Menu::kDefaultTouchPriority);
    tap(100, 100);
    tap(300, 300);  // no item there: the menu passes it on
    EXPECT_EQ(log, (std::vector<std::string>{"A", "layer"}));
}

TEST_F(MenuTest, TheTopmostItemWinsAndContainmentUsesTheItemsOwnScale) {
    MenuItem* a = itemAt(screen, menu_selector(Screen::pressA), Point(100, 100), Size(40, 40));
    MenuItem* b = itemAt(screen, menu_selector(Screen::pressB), Point(140, 100), Size(40, 40));
    b->setScale(2.0f);  // 80 x 80 around (140, 100)
    screen->addChild(menuAtOrigin({a, b}));
    // Item a covers x 80..120 and b covers x 100..180, so 110 lies on both and 85 on a alone. Item
    // b reaches up to y = 140, well above a's 120.
    tap(110, 100);  // on both: b was added last
    tap(85, 100);   // a only
    tap(179, 139);  // inside b's scaled rect only
    tap(181, 100);  // outside b
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A", "B"}));
}

TEST_F(MenuTest, MovingOffTheItemUnselectsItAndReleasingThereActivatesNothing) {
    MenuItem* a = itemAt(screen, menu_selector(Screen::pressA), Point(100, 100), Size(40, 40));
    screen->addChild(menuAtOrigin({a}));
    down(100, 100);
    EXPECT_TRUE(a->isSelected());
    move(300, 300);
    EXPECT_FALSE(a->isSelected());
    // The item is no longer selected when the finger lifts, so its handler is not called.
    up(300, 300);
    // The finger is already up; this move must not select the item again or activate anything.
    move(100, 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ADisabledOrHiddenMenuStaysRegisteredButClaimsNothing) {
    screen->setTouchEnabled(true);
    Menu* menu = menuAtOrigin({itemAt(screen, menu_selector(Screen::pressA), Point(100, 100), Size(40, 40))});
    screen->addChild(menu);
    menu->setEnabled(false);
    // The menu is asked first but declines, so the touch goes on to the layer.
    tap(100, 100);
    EXPECT_TRUE(TouchDispatcher::getInstance()->isRegistered(menu));
    menu->setEnabled(true);
    // The menu's own flags are unchanged; it has to look up through its ancestors. The layer still
    // logs the tap although it is hidden itself.
    screen->setVisible(false);  // an ancestor
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"layer", "layer"}));
}

TEST_F(MenuTest, LeavingTheSceneUnregistersAndAHandlerMayRemoveItsOwnScreen) {
    Menu* menu = menuAtOrigin({itemAt(screen, menu_selector(Screen::closeSelf), Point(100, 100), Size(40, 40))});
    screen->addChild(menu);
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"close"}));
    // The menu is removed while its own touch is being handled. The screen never enabled touches,
    // so no targeted handler is left.
    EXPECT_EQ(TouchDispatcher::getInstance()->targetedCount(), 0u);
}

TEST_F(MenuTest, APriorityChangeWhileRunningReordersTheMenu) {
    Menu* low = menuAtOrigin({itemAt(screen, menu_selector(Screen::pressA), Point(100, 100), Size(40, 40))});
    Menu* high = menuAtOrigin({itemAt(screen, menu_selector(Screen::pressB), Point(100, 100), Size(40, 40))});
    screen->addChild(low);
    screen->addChild(high);
    tap(100, 100);  // equal priorities: the earlier registration first
    // -200 comes before the default of -128, so high is now asked first and swallows the tap.
    high->setTouchPriority(-200);
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
}

TEST(MenuItems, SpriteItemShowsTheImageOfItsStateAndToggleCyclesBeforeCalling) {
    // There is no fixture here, so a local pool collects the autoreleased nodes and lets them go
    // at the end of the test.
    AutoreleasePool pool;
    Node* normal = Node::create();
    normal->setContentSize(Size(30, 20));
    Node* selected = Node::create();
    Node* disabled = Node::create();
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    item->selected();
    EXPECT_TRUE(selected->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->unselected();
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Opacity is passed on to the images, including the selected one, which is hidden at this
    // point.
    item->setOpacity(100);
    EXPECT_EQ(selected->getOpacity(), 100);

    MenuItemToggle* toggle = MenuItemToggle::create({MenuItem::create(), MenuItem::create(), MenuItem::create()});
    toggle->setSelectedIndex(2);
    toggle->activate();
    // Activating moves on by one and wraps round: (2 + 1) % 3 = 0.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    // The toggle has three items, so index 7 is ignored and the old choice stays.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

}  // namespace
