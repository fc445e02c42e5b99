/*
 * Checks the message popup: its layout, its button sets, and the order in which it closes and
 * calls back. A test shows a popup on the scene, gives it buttons through one of the callback
 * setters, and finds them again by tag. Pressing one with activate runs the popup's own handling,
 * which ends in an Answers method that logs the press. The log entry also tells whether the popup
 * still had a parent, which makes the order of closing and calling back visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUILayerManager.h"
#include "shell/KXUtil.h"

namespace {

using popuptest::PopupTest;

// Records each callback with whether the popup was still on screen when it came.
struct Answers : engine::Ref {
    // A popup without a parent has already left the scene, so the suffix records whether closing
    // came before this call.
    void onOK(engine::Node* popup) { calls.push_back(std::string("ok") + (popup->getParent() ? "+shown" : "+closed")); }
    void onCancel(engine::Node* popup) {
        calls.push_back(std::string("cancel") + (popup->getParent() ? "+shown" : "+closed"));
    }
    void onOptional(engine::Node* popup) {
        calls.push_back(std::string("optional") + (popup->getParent() ? "+shown" : "+closed"));
    }
    std::vector<std::string> calls;
};

class KXMessageLayerTest : public PopupTest {
protected:
    // The popup joins the scene without buttons; a test adds them afterwards through a setter.
    KXMessageLayer* showPopup(const char* text = "Really?") {
        KXMessageLayer* popup = KXMessageLayer::create("Title", text, "popup_frame.png");
        m_scene->addChild(popup);
        return popup;
    }
    static engine::MenuItem* button(KXMessageLayer* popup, int tag) {
        // A tag without an item gives null here, which the tests use to show that a button is
        // absent.
        return dynamic_cast<engine::MenuItem*>(popup->getMenuItem(tag));
    }
    // Looks at direct children only and returns the first text label found, or an empty string if
    // there is none.
    static std::string labelOn(engine::Node* node) {
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label->getString();
        }
        return "";
    }
    // The label the panel helpers put on the button's normal image.
    static std::string imageLabel(engine::MenuItem* item) {
        // The cast is unchecked, so the item must really be a MenuItemSprite.
        return labelOn(static_cast<engine::MenuItemSprite*>(item)->getNormalImage());
    }
    Answers m_answers;
};

TEST_F(KXMessageLayerTest, BuildsFrameTitleAndTextAroundTheCentre) {
    KXMessageLayer* popup = showPopup();
    EXPECT_EQ(popup->getTouchPriority(), KXMessageLayer::kTouchPriority);
    EXPECT_EQ(popup->getTitle()->getString(), "Title");
    EXPECT_EQ(popup->getTitle()->getPosition(), engine::Point(640, 580));
    EXPECT_EQ(popup->getTitle()->getDimensions(), engine::Size(1280, 70));
    EXPECT_EQ(popup->getTitle()->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(popup->getText()->getPosition(), engine::Point(640, 260));
    EXPECT_EQ(popup->getText()->getHorizontalAlignment(), engine::TextAlignment::Left);
    EXPECT_FALSE(popup->getTouchBlocker()->isVisible());
    EXPECT_EQ(popup->getTouchBlocker()->getTouchPriority(), KXMessageLayer::kBlockerPriority);

    // Null title and text still build a popup, with both labels present but empty.
    KXMessageLayer* empty = KXMessageLayer::create(nullptr, nullptr, "popup_frame.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTitle()->getString(), "");
    EXPECT_EQ(empty->getText()->getString(), "");
}

TEST_F(KXMessageLayerTest, AShortTextGetsABoxOneWiderThanItselfAndALongOneWrapsAt750) {
    const std::string shortText = "Upgrade?";
    // Measured at the same font size, 40, that the expected box width is based on. The assertion
    // after it makes sure that this text really falls under the wrapping limit.
    const float unwrapped = KXUtil::createLabel(shortText, 40)->getContentSize().width;
    ASSERT_LT(unwrapped, KXMessageLayer::kMaxTextWidth);
    EXPECT_EQ(showPopup(shortText.c_str())->getText()->getDimensions(), engine::Size(unwrapped + 1, 400));

    const std::string longText(80, 'W');
    ASSERT_GT(KXUtil::createLabel(longText, 40)->getContentSize().width, KXMessageLayer::kMaxTextWidth);
    KXMessageLayer* wrapped = showPopup(longText.c_str());
    EXPECT_EQ(wrapped->getText()->getDimensions(), engine::Size(750, 400));
    // A box of 750 alone would not prove wrapping, so the text must also be taller than a single
    // line.
    EXPECT_GT(wrapped->getText()->getContentSize().height, KXUtil::createLabel("W", 40)->getContentSize().height);
}

TEST_F(KXMessageLayerTest, OkAloneIsOneCentredGreenButton) {
    KXMessageLayer* popup = showPopup();
    popup->setOKCallback(&m_answers, callfuncN_selector(Answers::onOK));
    ASSERT_NE(button(popup, KXMessageLayer::kOKTag), nullptr);
    EXPECT_EQ(button(popup, KXMessageLayer::kOKTag)->getPosition(), engine::Point(640, 170));
    // The lone OK button carries its label as a child of the item itself, whereas the Yes and No
    // pair below have theirs on the normal image.
    EXPECT_EQ(labelOn(button(popup, KXMessageLayer::kOKTag)), "OK");
    EXPECT_EQ(button(popup, KXMessageLayer::kCancelTag), nullptr);

    popup->setOKCallback(&m_answers, callfuncN_selector(Answers::onOK), "Retry");
    EXPECT_EQ(popup->getDefaultMenu()->getChildrenCount(), 1u) << "a second OK replaces the first";
}

TEST_F(KXMessageLayerTest, OkAndCancelStandSideBySideWithTheirLabels) {
    KXMessageLayer* popup = showPopup();
    popup->setOKCancelCallback(&m_answers, callfuncN_selector(Answers::onOK), callfuncN_selector(Answers::onCancel));
    engine::MenuItem* ok = button(popup, KXMessageLayer::kOKTag);
    engine::MenuItem* cancel = button(popup, KXMessageLayer::kCancelTag);
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The pair stands 180 units either side of the centre at 640: 460 for OK and 820 for cancel.
    EXPECT_EQ(ok->getPosition(), engine::Point(460, 170));
    EXPECT_EQ(cancel->getPosition(), engine::Point(820, 170));
    EXPECT_EQ(imageLabel(ok), "Yes");
    EXPECT_EQ(imageLabel(cancel), "No");
}

TEST_F(KXMessageLayerTest, AResourcePriceSitsOnTheOkButton) {
    KXMessageLayer* popup = showPopup();
    popup->setOKCancelCallbackWithResource(&m_answers, callfuncN_selector(Answers::onOK),
                                           callfuncN_selector(Answers::onCancel), "Buy", "Later", 1, 500);
    engine::MenuItem* ok = button(popup, KXMessageLayer::kOKTag);
    ASSERT_NE(ok, nullptr);
    // With a price, the label is a child of the button and not of its image, so labelOn is used
    // here.
    EXPECT_EQ(labelOn(ok), "Buy");
    EXPECT_EQ(ok->getChildrenCount(), 4u) << "both images, the label and the price";
    EXPECT_EQ(button(popup, KXMessageLayer::kCancelTag)->getPosition(), engine::Point(820, 170));
}

TEST_F(KXMessageLayerTest, CancelCallsBackWhileShownAndOkAfterClosing) {
    KXMessageLayer* first = showPopup();
    first->setOKCancelCallback(&m_answers, callfuncN_selector(Answers::onOK), callfuncN_selector(Answers::onCancel));
    // Cancel calls back first and closes afterwards. Code in a cancel callback still finds the
    // popup on the scene, while code in an OK callback does not.
    button(first, KXMessageLayer::kCancelTag)->activate();
    EXPECT_EQ(first->getParent(), nullptr);

    KXMessageLayer* second = showPopup();
    second->setOKCancelCallback(&m_answers, callfuncN_selector(Answers::onOK), callfuncN_selector(Answers::onCancel));
    button(second, KXMessageLayer::kOKTag)->activate();
    EXPECT_EQ(m_answers.calls, (std::vector<std::string>{"cancel+shown", "ok+closed"}));
}

TEST_F(KXMessageLayerTest, OkOnAPushedPopupPopsItBeforeTheCallbackSoTheNextPopupCanOpen) {
    KXUILayer* main = KXUILayer::create(-100);
    m_scene->addChild(main);
    KXUILayerManager manager;
    // The manager needs the main layer as its target before a popup is pushed.
    manager.setTarget(main);
    KXMessageLayer* popup = KXMessageLayer::create("Title", "Text", "popup_frame.png");
    popup->setOKCallback(&m_answers, callfuncN_selector(Answers::onOK));
    manager.pushUILayer(popup, false);
    director()->step();

    button(popup, KXMessageLayer::kOKTag)->activate();
    // The popup must have left the manager's stack as well as the scene, so that the OK callback
    // can push another popup.
    EXPECT_EQ(manager.size(), 0u);
    EXPECT_EQ(m_answers.calls, (std::vector<std::string>{"ok+closed"}));
}

TEST_F(KXMessageLayerTest, GemPopupCentresItsPayButtonWithoutAnOptionalOne) {
    KXMessageLayer* popup = showPopup();
    // This OK button is there to be replaced: the child count of 2 further down shows that the gem
    // menu leaves just the pay and cancel buttons.
    popup->setOKCallback(&m_answers, callfuncN_selector(Answers::onOK));
    // The pay button is made without a callback of its own. The popup supplies one when it takes
    // the button in.
    engine::MenuItemSprite* pay = KXUtil::menuItemImage("button_green.png", nullptr, nullptr);
    popup->setGemMenu(pay, &m_answers, callfuncN_selector(Answers::onOK), callfuncN_selector(Answers::onCancel),
                      nullptr, nullptr, nullptr);
    EXPECT_EQ(popup->getMenuItem(KXMessageLayer::kOKTag), pay);
    // With no optional button the pay button takes the centre, where a lone OK would stand. Cancel
    // goes to the upper right instead of beside it.
    EXPECT_EQ(pay->getPosition(), engine::Point(640, 170));
    EXPECT_EQ(button(popup, KXMessageLayer::kCancelTag)->getPosition(), engine::Point(1083, 593));
    EXPECT_EQ(button(popup, KXMessageLayer::kOptionalTag), nullptr);
    EXPECT_EQ(popup->getDefaultMenu()->getChildrenCount(), 2u);

    pay->activate();
    EXPECT_EQ(m_answers.calls, (std::vector<std::string>{"ok+closed"})) << "the pay button runs the popup's OK";
}

TEST_F(KXMessageLayerTest, GemPopupWithAnOptionalButtonSpreadsThreeButtons) {
    KXMessageLayer* popup = showPopup();
    engine::MenuItemSprite* pay = KXUtil::menuItemImage("button_green.png", nullptr, nullptr);
    // A second receiver shows that the optional button calls its own target and not the one shared
    // by pay and cancel.
    Answers other;
    popup->setGemMenu(pay, &m_answers, callfuncN_selector(Answers::onOK), callfuncN_selector(Answers::onCancel),
                      "Go to shop", &other, callfuncN_selector(Answers::onOptional));
    engine::MenuItem* optional = button(popup, KXMessageLayer::kOptionalTag);
    ASSERT_NE(optional, nullptr);
    // The two lower buttons stand at thirds of the 1280 wide layout: 1280 / 3 = 426.67 and 2 *
    // 1280 / 3 = 853.33.
    EXPECT_FLOAT_EQ(pay->getPosition().x, 426.67f);
    EXPECT_FLOAT_EQ(optional->getPosition().x, 853.33f);
    EXPECT_EQ(imageLabel(optional), "Go to shop");
    EXPECT_EQ(static_cast<engine::MenuItemSprite*>(optional)->getSelectedImage()->getColor(), engine::Color3B::WHITE);

    optional->activate();
    EXPECT_TRUE(m_answers.calls.empty());
    // The optional button closes the popup before calling back, as OK does.
    EXPECT_EQ(other.calls, (std::vector<std::string>{"optional+closed"}));
}

TEST_F(KXMessageLayerTest, TouchesNoButtonTakesStopAtThePopup) {
    KXMessageLayer* popup = showPopup();
    tap();
    EXPECT_EQ(m_below->began, 0);
    popup->removeFromParent();
    tap();
    // The same tap arrives once the popup is gone, which shows that the popup was what stopped it.
    EXPECT_EQ(m_below->began, 1);
}

}  // namespace
