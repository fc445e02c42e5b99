/*
 * Models a text field whose typing and return key are driven by calls. A tap released inside opens
 * the box, and its delegate then hears of the begin, text changes, end and return. s_editing and
 * the box's m_editing change together, and opening one box first ends the editing of the previous
 * one.
 */
#include "engine/ui/EditBox.h"

#include "engine/touch/Touch.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {

namespace {
// Not retained; endEditing() and the destructor clear it.
EditBox* s_editing = nullptr;

// The first `count` characters of a UTF-8 text: the text up to the lead byte of character count + 1.
std::string firstCodePoints(const std::string& text, int count) {
    int characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Bytes of the form 10xxxxxx continue a character, so a cut never splits one. For "aé" and
        // a count of 1, the lead byte of "é" ends the text after "a".
        const bool continuation = (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
        if (!continuation && characters++ == count) return text.substr(0, at);
    }
    return text;
}
}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::~EditBox() {
    if (s_editing == this) s_editing = nullptr;
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(size);
    if (background) {
        m_background = background;
        background->setPreferredSize(size);
        background->setPosition(Point(size.width / 2.0f, size.height / 2.0f));
        addChild(background, -1);
    }
    setTouchEnabled(true);
    return true;
}

void EditBox::setText(const std::string& text) {
    m_text = m_maxLength > 0 ? firstCodePoints(text, m_maxLength) : text;
}

void EditBox::setMaxLength(int length) {
    m_maxLength = length;
    // A lower limit cuts the present text at once; raising it later does not bring the rest back.
    setText(m_text);
}

EditBox* EditBox::editingBox() {
    return s_editing;
}

void EditBox::openKeyboard() {
    if (m_editing) return;
    if (s_editing) s_editing->endEditing();
    m_editing = true;
    s_editing = this;
    if (m_delegate) m_delegate->editBoxEditingDidBegin(this);
}

void EditBox::typeText(const std::string& text) {
    setText(text);
    // The delegate gets the text after the cut, not what was typed.
    if (m_delegate) m_delegate->editBoxTextChanged(this, m_text);
}

void EditBox::endEditing() {
    if (!m_editing) return;
    // Cleared before the callback, so a delegate that calls endEditing() again gets an immediate
    // return.
    m_editing = false;
    if (s_editing == this) s_editing = nullptr;
    if (m_delegate) m_delegate->editBoxEditingDidEnd(this);
}

void EditBox::pressReturn() {
    // The delegate may remove the box when editing ends; this reference keeps it alive until the
    // return is sent.
    retain();
    endEditing();
    if (m_delegate) m_delegate->editBoxReturn(this);
    release();
}

bool EditBox::containsTouch(Touch* touch) const {
    return Rect(Point::ZERO, getContentSize()).containsPoint(convertToNodeSpace(touch->getLocation()));
}

bool EditBox::onTouchBegan(Touch* touch) {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    // Claims the touch without opening, so sliding out before the release starts no editing.
    return containsTouch(touch);
}

void EditBox::onTouchEnded(Touch* touch) {
    if (containsTouch(touch)) openKeyboard();
}

void EditBox::onExit() {
    endEditing();
    Layer::onExit();
}

}  // namespace engine
