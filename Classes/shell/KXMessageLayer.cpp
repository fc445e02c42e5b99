/*
 * Builds a popup with a title, a text and buttons, and passes a press on to the caller. create()
 * makes the frame and the texts without any callback; one of the setters then stores the caller's
 * target and selectors and adds the buttons to the default menu, where they are found by tag. The
 * buttons point at this layer's own handlers, which close the popup and call the stored selector
 * with the popup as its argument; if the target or the selector is missing, a press just closes
 * it.
 */
#include "shell/KXMessageLayer.h"

#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXTouchBlocker.h"
#include "shell/KXUtil.h"

using engine::Color3B;
using engine::Point;
using engine::Size;

namespace {

constexpr int kMenuZOrder = 6;
constexpr float kTitleFontSize = 48.0f;
constexpr float kTextFontSize = 40.0f;
constexpr float kTextHeight = 400.0f;
constexpr float kResourceFontSize = 24.0f;
const Point kCentre(640.0f, 360.0f);
const Point kTitlePosition(640.0f, 580.0f);
const Point kTextPosition(640.0f, 260.0f);
const Size kTitleBox(1280.0f, 70.0f);
const Point kSingleButton(640.0f, 170.0f);
const Point kLeftButton(460.0f, 170.0f);
const Point kRightButton(820.0f, 170.0f);
const Point kGemCloseButton(1083.0f, 593.0f);
const Point kGemLeftButton(426.67f, 170.0f);
const Point kGemRightButton(853.33f, 170.0f);

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one
// here.
std::string textOf(const char* text) {
    return text ? text : "";
}

}  // namespace

KXMessageLayer* KXMessageLayer::create(const char* title, const char* text, const char* frameImage) {
    auto* layer = new KXMessageLayer();
    if (!layer->initWithMessage(title, text, frameImage)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXMessageLayer::KXMessageLayer() : KXUILayer(kTouchPriority, kMenuZOrder) {}

bool KXMessageLayer::initWithMessage(const char* title, const char* text, const char* frameImage) {
    if (!KXUILayer::init()) return false;
    m_touchBlocker = KXTouchBlocker::create(kBlockerPriority);
    if (!m_touchBlocker) return false;
    m_touchBlocker->setVisible(false);
    addChild(m_touchBlocker, -1);

    addGrayoutLayer();
    engine::Sprite* frame = KXUtil::sprite(textOf(frameImage));
    frame->setAnchorPoint(Point(0.5f, 0.5f));
    frame->setPosition(kCentre);
    addChild(frame, 1);
    addTitle(textOf(title));
    addText(textOf(text));

    // The popup's buttons carry larger labels than a panel's, a little below the image centre.
    setButtonLabelFontSize(static_cast<int>(24 * 1.7));
    setButtonLabelOffset(Point(0.0f, -10.0f));
    return true;
}

void KXMessageLayer::addTitle(const std::string& title) {
    m_title = KXUtil::createLabelWithSize(title, kTitleFontSize, kTitleBox, engine::TextAlignment::Center);
    m_title->setVerticalAlignment(engine::VerticalTextAlignment::Center);
    m_title->setColor(Color3B::BLACK);
    m_title->setPosition(kTitlePosition);
    addChild(m_title, 9);
}

// A text that fits on one line gets a box one point wider than itself, so that it never wraps by rounding.
void KXMessageLayer::addText(const std::string& text) {
    // This label is never added to the scene; it only measures the text on one line. A width of
    // 300 gives a box of 301, while an empty text or one wider than kMaxTextWidth gets a box of
    // kMaxTextWidth, in which the long text wraps.
    const float unwrapped = KXUtil::createLabel(text, kTextFontSize)->getContentSize().width;
    const float width = unwrapped > 0.0f && unwrapped <= kMaxTextWidth ? unwrapped + 1.0f : kMaxTextWidth;
    m_text = KXUtil::createLabelWithSize(text, kTextFontSize, Size(width, kTextHeight), engine::TextAlignment::Left);
    m_text->setVerticalAlignment(engine::VerticalTextAlignment::Top);
    m_text->setColor(Color3B::BLACK);
    // Centred at y 260 with a height of 400, the box spans y 60 to 460; top alignment makes the
    // text start at 460 and grow down towards the buttons at y 170.
    m_text->setPosition(kTextPosition);
    addChild(m_text, 10);
}

engine::Node* KXMessageLayer::getMenuItem(int tag) const {
    return m_defaultMenu->getChildByTag(tag);
}

// Clearing a tag before a new button is added under it keeps the old button from staying beside
// its replacement.
void KXMessageLayer::removeButton(int tag) {
    m_defaultMenu->removeChildByTag(tag, true);
}

// Puts the label on the exact centre, without the offset given to setButtonLabelOffset(). Callers
// create the button with a null label first, or it would carry two.
void KXMessageLayer::addCentredLabel(engine::Node* button, const char* label) {
    engine::LabelTTF* text = KXUtil::createLabel(textOf(label), static_cast<float>(m_buttonLabelFontSize));
    const Size size = button->getContentSize();
    text->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
    button->addChild(text, 5);
}

void KXMessageLayer::setOKCallback(engine::Ref* target, engine::SEL_CallFuncN selector, const char* label) {
    // The target is not retained here, so the caller has to keep it alive for as long as a button
    // can be pressed.
    m_target = target;
    m_okSelector = selector;
    removeButton(kOKTag);
    engine::MenuItemSprite* ok =
        createMenuItem("button_green.png", this, menu_selector(KXMessageLayer::onOK), kOKTag, nullptr, Color3B::WHITE);
    ok->setPosition(kSingleButton);
    addCentredLabel(ok, label);
}

void KXMessageLayer::setOKCallback(engine::Ref* target, engine::SEL_CallFuncN selector) {
    // The temporary string behind c_str() lives until the call returns, and textOf() copies the
    // label before that.
    setOKCallback(target, selector, KXLocalizedString::get("UI_ANSWER_BUTTON_OK").c_str());
}

// The label is meant to take the offset in force at the time of the call, so callers set the
// offset first and reset it afterwards.
engine::MenuItemSprite* KXMessageLayer::addCancelButton(const char* label) {
    removeButton(kCancelTag);
    engine::MenuItemSprite* cancel = createMenuItem("button_red.png", this, menu_selector(KXMessageLayer::onCancel),
                                                    kCancelTag, textOf(label).c_str(), Color3B::WHITE);
    cancel->setPosition(kRightButton);
    return cancel;
}

void KXMessageLayer::setOKCancelCallbackWithResource(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                                     engine::SEL_CallFuncN cancelSelector, const char* okLabel,
                                                     const char* cancelLabel, int resourceType, int amount) {
    m_target = target;
    m_okSelector = okSelector;
    m_cancelSelector = cancelSelector;
    // The change is relative: from the popup's 24 * 1.7 = 40.8, cut to 40, the labels go down to
    // 38. It must come before the buttons are made, since addCentredLabel() reads the size when it
    // creates the label.
    m_buttonLabelFontSize -= 2;
    removeButton(kOKTag);
    setButtonLabelOffset(Point(0.0f, 2.0f));
    engine::MenuItemSprite* ok = nullptr;
    // Type 0 stands for no price. With a price, its label becomes a child of the button and so
    // moves with it when the button is positioned below.
    if (resourceType != 0) {
        ok = createMenuItem("button_blue.png", this, menu_selector(KXMessageLayer::onOK), kOKTag, nullptr,
                            Color3B::WHITE);
        addCentredLabel(ok, okLabel);
        engine::Sprite* price = KXUtil::createResourceLabel(amount, kResourceFontSize, resourceType, Color3B::WHITE);
        price->setPosition(KXUtil::calcPositionInNode(ok, 0.5f, 0.2f));
        ok->addChild(price, 5);
    } else {
        ok = createMenuItem("button_blue.png", this, menu_selector(KXMessageLayer::onOK), kOKTag,
                            textOf(okLabel).c_str(), Color3B::WHITE);
    }
    ok->setPosition(kLeftButton);
    addCancelButton(cancelLabel);
    setButtonLabelOffset(Point(0.0f, 0.0f));
}

void KXMessageLayer::setOKCancelCallback(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                         engine::SEL_CallFuncN cancelSelector, const char* okLabel,
                                         const char* cancelLabel) {
    // With type 0 the amount is never read.
    setOKCancelCallbackWithResource(target, okSelector, cancelSelector, okLabel, cancelLabel, 0, 0);
}

void KXMessageLayer::setOKCancelCallback(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                         engine::SEL_CallFuncN cancelSelector) {
    setOKCancelCallback(target, okSelector, cancelSelector, KXLocalizedString::get("UI_ANSWER_BUTTON_YES").c_str(),
                        KXLocalizedString::get("UI_ANSWER_BUTTON_NO").c_str());
}

void KXMessageLayer::setOKCancelCallbackWithBP(engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                               engine::SEL_CallFuncN cancelSelector, const char* okLabel,
                                               const char* cancelLabel) {
    m_target = target;
    m_okSelector = okSelector;
    m_cancelSelector = cancelSelector;
    m_buttonLabelFontSize -= 2;
    setButtonLabelOffset(Point(0.0f, 2.0f));
    engine::MenuItemSprite* ok =
        createMenuItem("button_blue2.png", this, menu_selector(KXMessageLayer::onOK), kOKTag, nullptr, Color3B::WHITE);
    // This label ignores the offset set above, which is left to the cancel button.
    addCentredLabel(ok, okLabel);
    ok->setPosition(kLeftButton);
    addCancelButton(cancelLabel);
    setButtonLabelOffset(Point(0.0f, 0.0f));
}

void KXMessageLayer::setGemMenu(engine::MenuItem* item, engine::Ref* target, engine::SEL_CallFuncN okSelector,
                                engine::SEL_CallFuncN cancelSelector, const char* optionalLabel,
                                engine::Ref* optionalTarget, engine::SEL_CallFuncN optionalSelector) {
    m_target = target;
    m_okSelector = okSelector;
    m_cancelSelector = cancelSelector;
    m_optionalTarget = optionalTarget;
    m_optionalSelector = optionalSelector;
    removeButton(kOKTag);
    removeButton(kCancelTag);
    // Without an item the popup has neither button: both were removed above and nothing replaces
    // them.
    if (!item) return;
    // The item comes from the caller, but a press on it has to go through onOK() to close the
    // popup, so its own target is replaced.
    item->setTarget(this, menu_selector(KXMessageLayer::onOK));
    addItemToDefaultMenu(item, kOKTag);
    // The close button takes the cancel tag and handler, so closing counts as cancelling and
    // getMenuItem() finds it under kCancelTag.
    engine::MenuItemSprite* close = createMenuItem("button_close.png", this, menu_selector(KXMessageLayer::onCancel),
                                                   kCancelTag, nullptr, Color3B::WHITE);
    close->setPosition(kGemCloseButton);

    // The optional button needs a non-empty label and a selector; otherwise the item stands alone
    // at x 640. A null target isn't tested here: the button appears, and onOptional() merely
    // closes the popup.
    const bool withOptional = optionalLabel && *optionalLabel && optionalSelector;
    if (!withOptional) {
        item->setPosition(kSingleButton);
        return;
    }
    item->setPosition(kGemLeftButton);
    setButtonLabelOffset(Point(0.0f, 0.0f));
    engine::MenuItemSprite* optional =
        createMenuItem("button_green.png", this, menu_selector(KXMessageLayer::onOptional), kOptionalTag, optionalLabel,
                       Color3B::WHITE);
    optional->getSelectedImage()->setColor(Color3B::WHITE);
    optional->setPosition(kGemRightButton);
}

// Each handler keeps the popup alive until it returns: closing it may release the last reference.
void KXMessageLayer::onOK(engine::Ref*) {
    retain();
    // Closing comes first, so whatever the target's selector puts up is not followed by this
    // popup's own quitLayer().
    quitLayer();
    if (m_target && m_okSelector) (m_target->*m_okSelector)(this);
    release();
}

void KXMessageLayer::onCancel(engine::Ref*) {
    retain();
    // The order is the reverse of onOK(): the target hears of the cancel before quitLayer() is
    // called.
    if (m_target && m_cancelSelector) (m_target->*m_cancelSelector)(this);
    quitLayer();
    release();
}

void KXMessageLayer::onOptional(engine::Ref*) {
    retain();
    quitLayer();
    // This button has a target of its own, which may differ from the one OK and cancel share.
    if (m_optionalTarget && m_optionalSelector) (m_optionalTarget->*m_optionalSelector)(this);
    release();
}
