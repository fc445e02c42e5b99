/*
 * Builds the name dialog and takes over the typed text when the done button is pressed. The edit
 * box is a child of the frame and placed in its coordinates, while the title and the button sit on
 * the layer itself. A press either stops at an alert, leaving everything as it was, or stores the
 * name, runs the finish callback and quits, in that order.
 */
#include "shell/KXNameInputLayer.h"

#include <string>

#include "core/KXLocalizedString.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

KXNameInputLayer* KXNameInputLayer::create() {
    return engine::createWithInit<KXNameInputLayer>();
}

KXNameInputLayer::KXNameInputLayer() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool KXNameInputLayer::init() {
    if (!KXUILayer::init()) return false;
    // The cast drops the fraction: a size of 30 becomes 37.
    setButtonLabelFontSize(static_cast<int>(m_buttonLabelFontSize * 1.25f));
    engine::Sprite* frame = KXUtil::sprite("message_base.png");
    frame->setPosition(engine::Point(640.0f, 360.0f));
    addChild(frame);
    const engine::Size frameSize = frame->getContentSize();
    m_editBox = KXEditBox::createWithSize(engine::Size(frameSize.width / 2.0f, 80.0f));
    if (!m_editBox) return false;
    m_editBox->setMaxLength(kMaxNameLength);
    m_editBox->setInputLimit(false);
    m_editBox->setTouchPriority(kTouchPriority);
    m_editBox->setTouchEnabled(true);
    m_editBox->setAnchorPoint(engine::Point(0.0f, 0.5f));
    // Anchored at its left edge, the box is centred by starting at a quarter: in a frame 800 wide
    // it runs from 200 to 600.
    m_editBox->setPosition(engine::Point(frameSize.width / 4.0f, frameSize.height / 2.0f + 50.0f));
    frame->addChild(m_editBox);
    setTitleLabel(KXLocalizedString::get("UI_NAME_CONTENT_MYNAME").c_str(), engine::Point(640.0f, 520.0f), 42.0f);
    engine::MenuItemSprite* done =
        createMenuItem("button_blue.png", this, menu_selector(KXNameInputLayer::onDone), kDoneTag,
                       KXLocalizedString::get("UI_NAME_BUTTON_DONE").c_str(), engine::Color3B::WHITE);
    done->setPosition(engine::Point(640.0f, 290.0f));
    return true;
}

void KXNameInputLayer::onDone(engine::Ref*) {
    const std::string& name = m_editBox->getText();
    if (KXLocalizedString::characterCount(name) == 0) {
        if (KXRootScene* scene = KXRootScene::of(this)) {
            scene->alertMessage(KXLocalizedString::get("UI_INPUTNAME_CONTENT_TOOSHORT"));
        }
        return;
    }
    KXUserStatus::sharedStatus()->setName(name);
    // The callback may drop the last reference to this layer, so an extra one holds it until
    // quitLayer has returned.
    retain();
    if (m_finishSelector) {
        engine::Ref* target = m_finishTarget;
        const engine::SEL_CallFuncN selector = m_finishSelector;
        // Cleared before the call, so a nested press or quitLayer finds no callback to run again.
        m_finishTarget = nullptr;
        m_finishSelector = nullptr;
        if (target) (target->*selector)(this);
    }
    quitLayer();
    release();
}
