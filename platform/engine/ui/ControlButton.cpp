/*
 * Turns touches into control events and keeps a button's look in step with its state. Setters
 * store a flag or a per-state value and then call needsLayout(), which picks the values for the
 * current state, swaps the background child and resizes the button. A touch is followed from began
 * to ended or cancelled through m_tracking, and the highlight changes before the matching event
 * goes out, so actions see the new state.
 */
#include "engine/ui/ControlButton.h"

#include <algorithm>

#include "engine/touch/Touch.h"
#include "engine/ui/Label.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {

// --- Control ---

bool Control::init() {
    if (!Layer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTouchEnabled(true);
    return true;
}

void Control::setEnabled(bool enabled) {
    m_enabled = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    m_selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    needsLayout();
}

ControlState Control::getState() const {
    // The order is the precedence: disabled hides selected, and selected hides highlighted.
    // Pressing a selected button therefore leaves its look unchanged.
    if (!m_enabled) return ControlState::Disabled;
    if (m_selected) return ControlState::Selected;
    if (m_highlighted) return ControlState::Highlighted;
    return ControlState::Normal;
}

void Control::addTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events) {
    // Duplicates are kept: the same target and action added twice are called twice for one event.
    if (target && action && events) m_invocations.push_back({target, action, events});
}

void Control::removeTargetWithActionForControlEvents(Ref* target, SEL_ControlHandler action, unsigned int events) {
    for (Invocation& invocation : m_invocations) {
        // A null target or action matches any, so passing null for both takes these events from
        // the whole list. An entry for 33 (touch down and up inside) that loses 32 stays with 1;
        // losing 1 as well leaves 0 and it is erased below.
        if ((!target || invocation.target == target) && (!action || invocation.action == action)) {
            invocation.events &= ~events;
        }
    }
    m_invocations.erase(
        std::remove_if(m_invocations.begin(), m_invocations.end(), [](const Invocation& i) { return i.events == 0; }),
        m_invocations.end());
}

void Control::sendActionsForControlEvents(unsigned int events) {
    retain();  // an action may remove the control
    // The loop runs over a copy, because an action may add or remove targets and so change
    // m_invocations. Such changes count from the next send.
    const std::vector<Invocation> invocations = m_invocations;
    // Bits go out one by one, lowest first, so an action receives a single event. For a mask of
    // 33, the touch down targets are called before the touch up inside ones.
    for (unsigned int bit = 1; bit <= control_event::kValueChanged; bit <<= 1) {
        if (!(events & bit)) continue;
        for (const Invocation& invocation : invocations) {
            if (invocation.events & bit) (invocation.target->*invocation.action)(this, bit);
        }
    }
    release();
}

bool Control::isTouchInside(Touch* touch) const {
    // The location is brought into the control's own space, where its box starts at zero, so the
    // test does not depend on where the parents place it.
    return Rect(Point::ZERO, getContentSize()).containsPoint(convertToNodeSpace(touch->getLocation()));
}

// --- ControlButton ---

ControlButton* ControlButton::create(LabelTTF* title, Scale9Sprite* background) {
    auto* button = new ControlButton();
    if (!button->initWithTitleAndBackground(title, background)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize) {
    return create(LabelTTF::create(title, fontName, fontSize), Scale9Sprite::create());
}

ControlButton* ControlButton::create() {
    return createWithInit<ControlButton>();
}

ControlButton::~ControlButton() {
    // Gives back the reference that setBackgroundSpriteForState() took for each entry.
    for (auto& [state, sprite] : m_backgrounds) sprite->release();
}

bool ControlButton::init() {
    return initWithTitleAndBackground(LabelTTF::create(), Scale9Sprite::create());
}

bool ControlButton::initWithTitleAndBackground(LabelTTF* title, Scale9Sprite* background) {
    // A title is required: needsLayout() does nothing without one.
    if (!Control::init() || !title) return false;
    m_titleLabel = title;
    // The title sits at order 1 and backgrounds at 0, so the text stays on top whichever
    // background is swapped in.
    addChild(title, 1);
    // The label's own look becomes the normal state. needsLayout() writes the stored values back
    // into the label, so without these four lines the first layout would reset it to the getters'
    // fallbacks.
    m_titles[ControlState::Normal] = title->getString();
    m_titleColors[ControlState::Normal] = title->getColor();
    m_titleFonts[ControlState::Normal] = title->getFontName();
    m_titleSizes[ControlState::Normal] = title->getFontSize();
    if (background) setBackgroundSpriteForState(background, ControlState::Normal);
    needsLayout();
    return true;
}

// Tries the state, then Normal, then the fallback. With a size of 20 stored for Normal alone,
// Highlighted also gives 20; an empty map gives the fallback.
template <typename T>
T ControlButton::forState(const std::map<ControlState, T>& values, ControlState state, const T& fallback) {
    auto found = values.find(state);
    if (found != values.end()) return found->second;
    found = values.find(ControlState::Normal);
    return found != values.end() ? found->second : fallback;
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    m_titles[state] = title;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    return forState(m_titles, state, std::string());
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    m_titleColors[state] = color;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    return forState(m_titleColors, state, Color3B::WHITE);
}

void ControlButton::setTitleTTFForState(const std::string& fontName, ControlState state) {
    m_titleFonts[state] = fontName;
    needsLayout();
}

std::string ControlButton::getTitleTTFForState(ControlState state) const {
    return forState(m_titleFonts, state, std::string("TBUDGothic-B.ttf"));
}

void ControlButton::setTitleTTFSizeForState(float size, ControlState state) {
    m_titleSizes[state] = size;
    needsLayout();
}

float ControlButton::getTitleTTFSizeForState(ControlState state) const {
    return forState(m_titleSizes, state, 12.0f);
}

void ControlButton::setBackgroundSpriteForState(Scale9Sprite* sprite, ControlState state) {
    if (!sprite) return;
    // Retained before the old entry is released, so setting the same sprite again cannot destroy
    // it in between.
    sprite->retain();
    auto [entry, inserted] = m_backgrounds.emplace(state, sprite);
    if (!inserted) {
        // The shown sprite is detached and forgotten before its reference goes, so needsLayout()
        // does not compare with or remove a sprite that may be gone.
        if (entry->second == m_shownBackground) {
            removeChild(m_shownBackground, true);
            m_shownBackground = nullptr;
        }
        entry->second->release();
        entry->second = sprite;
    }
    needsLayout();
}

Scale9Sprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    return forState(m_backgrounds, state, static_cast<Scale9Sprite*>(nullptr));
}

void ControlButton::setPreferredSize(const Size& size) {
    m_preferredSize = size;
    needsLayout();
}

void ControlButton::needsLayout() {
    // Until the title is set there is nothing to lay out, so state setters may run earlier.
    if (!m_titleLabel) return;
    const ControlState state = getState();
    m_titleLabel->setString(getTitleForState(state));
    m_titleLabel->setColor(getTitleColorForState(state));
    m_titleLabel->setFontName(getTitleTTFForState(state));
    m_titleLabel->setFontSize(getTitleTTFSizeForState(state));
    Scale9Sprite* background = getBackgroundSpriteForState(state);
    // Children change only when the background differs. The old one is detached with false, where
    // a replaced one gets true, because it stays in m_backgrounds for a later state. The parent
    // test covers a sprite that was already taken elsewhere.
    if (background != m_shownBackground) {
        if (m_shownBackground && m_shownBackground->getParent() == this) removeChild(m_shownBackground, false);
        m_shownBackground = background;
        if (background) addChild(background, 0);
    }
    // Read after the text, font and size are set, since those change the label's size. The larger
    // value wins on each axis: preferred 100 x 40 with a title of 130 x 20 gives 130 x 40.
    const Size title = m_titleLabel->getContentSize();
    const Size size(std::max(m_preferredSize.width, title.width), std::max(m_preferredSize.height, title.height));
    setContentSize(size);
    const Point centre(size.width / 2.0f, size.height / 2.0f);
    m_titleLabel->setPosition(centre);
    if (m_shownBackground) {
        m_shownBackground->setPreferredSize(size);
        m_shownBackground->setPosition(centre);
    }
}

bool ControlButton::onTouchBegan(Touch* touch) {
    // While one touch is tracked, a second is refused, so its moves and end cannot mix with the
    // first.
    if (m_tracking || !isEnabled() || !isTouchInside(touch)) return false;
    // A hidden ancestor hides the button too, so the whole parent chain has to be visible.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    m_tracking = true;
    setHighlighted(true);
    sendActionsForControlEvents(control_event::kTouchDown);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    if (!m_tracking) return;
    // The highlight doubles as the memory of whether the last position was inside. Moves in, out,
    // out, in after a touch down send drag inside, exit, outside and enter.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(control_event::kTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(control_event::kTouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(control_event::kTouchDragExit);
    } else {
        sendActionsForControlEvents(control_event::kTouchDragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    if (!m_tracking) return;
    // Tracking and highlight are cleared before the send, so an action finds the button released.
    // The send stays last because an action may drop the final outside reference to the button.
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? control_event::kTouchUpInside : control_event::kTouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch*) {
    if (!m_tracking) return;
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(control_event::kTouchCancel);
}

}  // namespace engine
