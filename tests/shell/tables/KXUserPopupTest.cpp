/*
 * Taps in and around a KXUserPopup and checks who hears about it. A counting layer with touch
 * priority 0 lies below, so its count tells whether the popup let a touch through, while the
 * listener records button indexes and closings. A tap outside closes the popup and passes on, a
 * tap on its panel closes it and stops there, and a tap on a button reports the button's index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TablesTest.h"
#include "engine/node/Layer.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUserPopup.h"
#include "support/CountingLayer.h"

using namespace engine;

namespace {

using testsupport::CountingLayer;

// Keeps button presses apart from closings, so a test can show that one happened without the
// other.
class Listener : public KXUserPopupDelegate {
public:
    void touchPopupMenuAtIndex(int index) override { pressed.push_back(index); }
    void popupTouchEnded(KXUserPopup* popup) override { ended.push_back(popup); }
    std::vector<int> pressed;
    std::vector<KXUserPopup*> ended;
};

// The popup (300 x 500) centred at (640, 360): it spans x 490..790 and y 110..610. Its first button (200 x 80,
// scaled to 160 x 64) is centred at (640, 360 + 250 - 140).
class KXUserPopupTest : public TablesTest {
protected:
    KXUserPopupTest() {
        // Both images have to be registered before the popup is created, since create returns null
        // without the background.
        Image::registerVirtualImage("user_popup.png", 300, 500);
        Image::registerVirtualImage("button_green_small.png", 200, 80);
        m_below = createWithInit<CountingLayer>();
        m_below->setTouchPriority(0);
        m_below->setTouchEnabled(true);
        m_scene->addChild(m_below);
        m_popup = KXUserPopup::create();
        m_popup->setDelegate(&m_listener);
        m_popup->setPosition(Point(640, 360));
        m_scene->addChild(m_popup);
        director()->step();
    }

    void tap(const Point& at) {
        press(at);
        release();
    }

    CountingLayer* m_below = nullptr;
    KXUserPopup* m_popup = nullptr;
    Listener m_listener;
};

TEST_F(KXUserPopupTest, TapOutsideClosesThePopupAndReachesTheScreenBelow) {
    tap(Point(100, 100));
    EXPECT_FALSE(m_popup->isVisible());
    EXPECT_EQ(m_below->began, 1);
    EXPECT_EQ(m_listener.ended, std::vector<KXUserPopup*>{m_popup});
}

TEST_F(KXUserPopupTest, TapInsideOffTheButtonsClosesThePopupButStopsThere) {
    // Inside the panel near its lower left corner, well left of the buttons, which span x 560 to
    // 720.
    tap(Point(500, 120));
    EXPECT_FALSE(m_popup->isVisible());
    EXPECT_EQ(m_below->began, 0);
    EXPECT_EQ(m_listener.ended.size(), 1u);
    EXPECT_TRUE(m_listener.pressed.empty());
}

TEST_F(KXUserPopupTest, ButtonTellsTheListenerItsIndex) {
    tap(Point(640, 470));
    EXPECT_EQ(m_listener.pressed, std::vector<int>{0});
    // The second button is one scaled button height lower, at 470 - 64 = 406. It answers without
    // the popup being shown again, so a button press does not end its use.
    tap(Point(640, 470 - 64));
    EXPECT_EQ(m_listener.pressed, (std::vector<int>{0, 1}));
    EXPECT_EQ(m_below->began, 0);
}

TEST_F(KXUserPopupTest, DisabledItemIsHiddenAndDoesNotAnswer) {
    m_popup->setEnableItem(false, 0);
    EXPECT_FALSE(m_popup->itemAt(0)->isVisible());
    tap(Point(640, 470));
    EXPECT_TRUE(m_listener.pressed.empty());
    m_popup->setEnableItem(true, 0);
    // With the button disabled, the tap above fell on the bare panel and closed the popup, so it
    // is shown again before the next tap.
    m_popup->setVisible(true);
    tap(Point(640, 470));
    EXPECT_EQ(m_listener.pressed, std::vector<int>{0});
}

TEST_F(KXUserPopupTest, KeepsTheUserAndShowsNameAndCaptions) {
    m_popup->setUser("u-42", "Rowan", 7);
    m_popup->setItemLabel("Visit", 2);
    // Index 4 names no button, so the caption is dropped; itemAt returns null for it below.
    m_popup->setItemLabel("ignored", 4);
    EXPECT_EQ(m_popup->getUserId(), "u-42");
    EXPECT_EQ(m_popup->getNumber(), 7);
    auto* caption = dynamic_cast<LabelTTF*>(m_popup->itemAt(2)->getChildByTag(KXUserPopup::kItemLabelTag));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Visit");
    EXPECT_EQ(m_popup->itemAt(4), nullptr);
}

TEST_F(KXUserPopupTest, ClosedPopupNoLongerReactsToTaps) {
    tap(Point(100, 100));
    // The popup is now hidden: this tap reaches the layer below for a count of 2, but brings no
    // second closing call.
    tap(Point(100, 100));
    EXPECT_EQ(m_listener.ended.size(), 1u);
    EXPECT_EQ(m_below->began, 2);
}

// Removes the popup from inside its own callback. The parent may hold the last reference, so the
// popup has to stay alive until its touch handling is done.
class RemovingListener : public KXUserPopupDelegate {
public:
    void touchPopupMenuAtIndex(int) override {}
    void popupTouchEnded(KXUserPopup* popup) override { popup->removeFromParent(); }
};

TEST_F(KXUserPopupTest, ListenerMayRemoveTheClosedPopup) {
    RemovingListener remover;
    m_popup->setDelegate(&remover);
    tap(Point(500, 120));
    // The closing tap is still swallowed although the popup left the scene while handling it; the
    // next one finds nothing in its way.
    EXPECT_EQ(m_below->began, 0);
    tap(Point(500, 120));
    EXPECT_EQ(m_below->began, 1);
}

TEST_F(KXUserPopupTest, IsNullWithoutItsBackground) {
    Image::unregisterVirtualImage("user_popup.png");
    // The fixture's popup has already loaded this texture, so unregistering the image is not
    // enough: the cached copy would still be found.
    TextureCache::getInstance()->removeTextureForKey("user_popup.png");
    EXPECT_EQ(KXUserPopup::create(), nullptr);
}

}  // namespace
