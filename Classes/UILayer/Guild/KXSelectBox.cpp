/*
 * Keeps one position, m_index, and derives both the shown content and the returned value from it.
 * The buttons call stepDown() and stepUp(), which move the position, wrap it at the ends and, for
 * numbers, let the delegate refuse the move before redraw() shows the result. A number box
 * computes its value from the range, while the other kinds look it up in m_items. init() creates
 * either the label or the picture according to the value type, and redraw() relies on that
 * pairing.
 */
#include "UILayer/Guild/KXSelectBox.h"

#include <cmath>

#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXScaleSprite.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

bool KXSelectBoxDelegate::selectBoxIntValueChanged(KXSelectBox*, int) {
    return true;
}

KXSelectBox* KXSelectBox::create(ValueType valueType, const Size& size) {
    auto* box = new KXSelectBox(valueType);
    // Until autorelease() the box belongs to this function alone, so a failed init() has to delete
    // it here.
    if (!box->init(size)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool KXSelectBox::init(const Size& size) {
    if (!engine::Node::init()) return false;
    setContentSize(size);
    auto* minus = engine::MenuItemSprite::create(KXUtil::sprite(kButtonImage), KXUtil::sprite(kButtonImage), nullptr,
                                                 this, menu_selector(KXSelectBox::onMinus));
    auto* plusImage = KXUtil::sprite(kButtonImage);
    auto* plusSelected = KXUtil::sprite(kButtonImage);
    auto* plus =
        engine::MenuItemSprite::create(plusImage, plusSelected, nullptr, this, menu_selector(KXSelectBox::onPlus));
    if (!minus || !plus) return false;
    // Both buttons use the same image; half a turn makes it point the other way.
    plus->setRotation(180.0f);
    const Size button = minus->getContentSize();
    minus->setPosition(Point(button.width / 2, size.height / 2));
    plus->setPosition(Point(size.width - button.width / 2, size.height / 2));
    m_menu = KXMenu::create(engine::Menu::kDefaultTouchPriority);
    m_menu->setPosition(Point(0.0f, 0.0f));
    m_menu->addChild(minus);
    m_menu->addChild(plus);
    addChild(m_menu, 1);

    // What the two buttons leave free: a box 300 wide with buttons 60 wide has 180 in the middle
    // for the frame and the text.
    const Size middle(size.width - 2 * button.width, button.height);
    const Point centre(size.width / 2, size.height / 2);
    if (KXScaleSprite* frame = KXScaleSprite::createWithSize(middle)) {
        frame->setPosition(centre);
        addChild(frame);
    }
    if (m_valueType == kValueImage) {
        m_image = engine::Sprite::create();
        m_image->setPosition(centre);
        addChild(m_image, 1);
    } else {
        m_label = engine::LabelTTF::create("", KXUtil::kGameFont, kFontSize, middle, engine::TextAlignment::Center,
                                           engine::VerticalTextAlignment::Center);
        m_label->setColor(engine::Color3B::BLACK);
        m_label->setPosition(centre);
        addChild(m_label, 1);
    }
    return true;
}

void KXSelectBox::setRange(int32_t max, int32_t min, int32_t step, int32_t start) {
    if (m_valueType != kValueNumber) return;
    m_max = max;
    m_min = min;
    m_step = step;
    // The division rounds down to a whole step: with minimum 0 and step 4, a start of 7 gives
    // position 1 and so the value 4. The test for a positive step also prevents a division by
    // zero.
    if (min <= start && start <= max && step > 0) m_index = (start - min) / step;
    redraw();
}

void KXSelectBox::addString(const std::string& text) {
    m_items.push_back(text);
    // Redraws while the label is still empty, so the first text shows up without a call to
    // setCurrentPos().
    if (m_label && m_label->getString().empty()) redraw();
}

void KXSelectBox::addImage(const std::string& name) {
    m_items.push_back(name);
    if (m_items.size() == 1) redraw();
}

// Moves without asking the delegate. A negative position is ignored, and a text box that has items
// limits the position to its last one.
void KXSelectBox::setCurrentPos(int32_t position) {
    if (position < 0) return;
    m_index = position;
    if (m_valueType == kValueString && !m_items.empty()) {
        m_index = std::min<int32_t>(m_index, static_cast<int32_t>(m_items.size()) - 1);
    }
    redraw();
}

int32_t KXSelectBox::getIntValue() const {
    // The cap makes the maximum reachable when the step does not divide the range: from 0 to 10 by
    // 4, position 3 would be 12 and yields 10.
    return std::min(m_min + m_index * m_step, m_max);
}

const char* KXSelectBox::getCString() const {
    if (m_valueType == kValueNumber || m_index < 0 || m_index >= static_cast<int32_t>(m_items.size())) return nullptr;
    return m_items[static_cast<std::size_t>(m_index)].c_str();
}

void KXSelectBox::setTouchPrioriy(int priority) {
    m_menu->setTouchPriority(priority);
}

void KXSelectBox::setTouchEnable(bool enabled) {
    m_menu->setEnabled(enabled);
}

int32_t KXSelectBox::numberPositions() const {
    // A range without a step has one position only: the minimum.
    if (m_step <= 0 || m_max <= m_min) return 1;
    // Dividing as double lets ceil count a last, shorter step: 0 to 10 by 4 has the four positions
    // 0, 4, 8 and 10. The result is at least 1, which stepUp() needs for its remainder.
    return static_cast<int32_t>(std::ceil(static_cast<double>(m_max - m_min) / m_step)) + 1;
}

void KXSelectBox::stepDown() {
    const int32_t previous = m_index;
    --m_index;
    if (m_valueType == kValueNumber) {
        // Below the first position comes the last: in a range of 0 to 10 by 4, stepping down from
        // 0 lands on position 3, the value 10.
        if (m_index < 0) m_index = numberPositions() - 1;
        acceptOrRestore(previous);
    } else if (m_index < 0) {
        m_index = static_cast<int32_t>(m_items.size()) - 1;
    }
    redraw();
}

void KXSelectBox::stepUp() {
    const int32_t previous = m_index;
    ++m_index;
    if (m_valueType == kValueNumber) {
        m_index %= numberPositions();
        acceptOrRestore(previous);
    } else if (!m_items.empty()) {
        m_index %= static_cast<int32_t>(m_items.size());
    }
    redraw();
}

// Runs with the new position already in m_index, so getIntValue() gives the proposed value, also
// to a delegate that asks the box itself. The label still shows the old value then, because
// redraw() follows only after the decision.
void KXSelectBox::acceptOrRestore(int32_t previous) {
    if (m_delegate && !m_delegate->selectBoxIntValueChanged(this, getIntValue())) m_index = previous;
}

void KXSelectBox::onMinus(engine::Ref*) {
    stepDown();
}

void KXSelectBox::onPlus(engine::Ref*) {
    stepUp();
}

void KXSelectBox::redraw() {
    if (m_valueType == kValueNumber) {
        m_label->setString(std::to_string(getIntValue()));
        return;
    }
    const char* chosen = getCString();
    if (m_valueType == kValueString) {
        // With nothing chosen a text box goes blank, whereas an image box keeps its last picture.
        m_label->setString(chosen ? chosen : "");
    } else if (chosen) {
        KXUtil::replaceSprite(chosen, m_image);
    }
}
