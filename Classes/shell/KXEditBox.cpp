/*
 * Shows a framed text and lends it to a separate entry panel for editing. A touch inside the frame
 * leads to openTextEdit, which switches this field's touches off, retains the field and passes the
 * panel the current text. When the panel finishes, inputFinish stores the new text, switches
 * touches back on, tells the owner and gives up the extra reference.
 */
#include "shell/KXEditBox.h"

#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXTextEdit.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// The frame's border, which the text keeps clear of.
const Size kFrameMargin(15.0f, 10.0f);
const Point kOneLineOrigin(8.0f, 5.0f);

}  // namespace

KXEditBox* KXEditBox::createWithSize(const Size& size) {
    return createWithSize(size, kDefaultFontSize, true);
}

KXEditBox* KXEditBox::createWithSize(const Size& size, float fontSize, bool wrap) {
    auto* box = new KXEditBox();
    if (!box->initWithSize(size, fontSize, wrap)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool KXEditBox::initWithSize(const Size& size, float fontSize, bool wrap) {
    if (!engine::Layer::init()) return false;
    if (KXScaleSprite* frame = KXScaleSprite::createWithSize(size)) {
        frame->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
        addChild(frame);
    }
    setContentSize(size);
    // The margin is the total for both sides: a 300 by 60 field leaves 285 by 50 for text, 7.5 and
    // 5 clear on each side of the centred label.
    m_textAreaSize = Size(size.width - kFrameMargin.width, size.height - kFrameMargin.height);

    if (wrap) {
        m_label = KXUtil::createLabelWithSize("", fontSize, m_textAreaSize, engine::TextAlignment::Left);
        if (!m_label) return false;
        m_label->setVerticalAlignment(engine::VerticalTextAlignment::Top);
        m_label->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
    } else {
        m_label = KXUtil::createLabel("", fontSize);
        if (!m_label) return false;
        m_label->setAnchorPoint(Point::ZERO);
        m_label->setPosition(kOneLineOrigin);
    }
    m_label->setColor(engine::Color3B::BLACK);
    addChild(m_label);
    ignoreAnchorPointForPosition(false);
    setSwallowsTouches(false);
    return true;
}

const std::string& KXEditBox::getText() const {
    return m_label->getString();
}

void KXEditBox::setText(const std::string& text) {
    m_label->setString(text);
    const Size& drawn = m_label->getContentSize();
    if (drawn.width > m_textAreaSize.width) {
        m_label->setTextureRect(Rect(0.0f, 0.0f, m_textAreaSize.width, drawn.height));
    }
}

void KXEditBox::setCallback(engine::Ref* target, engine::SEL_CallFuncN selector) {
    m_target = target;
    m_selector = selector;
}

bool KXEditBox::onTouchBegan(engine::Touch* touch) {
    const Size& size = getContentSize();
    // Node space has its origin at the field's lower left corner, so the rectangle starts at 0, 0
    // wherever the field stands.
    if (Rect(0.0f, 0.0f, size.width, size.height).containsPoint(convertToNodeSpace(touch->getLocation()))) {
        openTextEdit();
    }
    return false;
}

void KXEditBox::openTextEdit() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    KXTextEdit* textEdit = KXTextEdit::createWithText(getText(), m_maxLength);
    if (!textEdit) return;
    // Nothing has changed before this point, so the early returns leave the field usable. With
    // touches off, a second tap cannot open another panel.
    setTouchEnabled(false);
    // The panel calls back into this field when it leaves; the field stays alive until then.
    retain();
    m_textEditOpen = true;
    textEdit->setFinishCallback(this, callfuncN_selector(KXEditBox::inputFinish));
    textEdit->setInputLimit(m_inputLimit);
    scene->addChild(textEdit, kTextEditZOrder);
}

// The text is stored before the owner's callback, so the owner reads the new value. The release
// comes last because it may destroy the field, and no member may be used after it. The flag ties
// it to the retain in openTextEdit, so a direct call does not release a reference that was never
// taken.
void KXEditBox::inputFinish(engine::Node* textEdit) {
    if (auto* panel = dynamic_cast<KXTextEdit*>(textEdit)) setText(panel->getText());
    setTouchEnabled(true);
    if (m_target && m_selector) (m_target->*m_selector)(this);
    if (m_textEditOpen) {
        m_textEditOpen = false;
        release();
    }
}
