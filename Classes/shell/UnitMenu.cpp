/*
 * Turns touches on a grid of icons into delegate calls. onTouchBegan finds the icon under the
 * finger, press() enlarges it, and a release on it reaches the delegate as pushCharacter. With
 * long touch enabled, onTouchBegan also schedules longTouchCheck, which calls the delegate's
 * longTouch and schedules itself again as long as the hold lasts and the delegate answers true.
 * m_selected, -1 when nothing is pressed, and m_longTouching carry the state between these calls.
 * UnitMenu fills its grid once, at creation, while UnitMenuCancel asks for its icons anew at each
 * updateMenu.
 */
#include "shell/UnitMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Selectors.h"
#include "engine/touch/Touch.h"
#include "engine/ui/ScrollView.h"

bool UnitMenuBase::initWithTarget(UnitMenuDelegate* delegate, int count) {
    if (!engine::Layer::init()) return false;
    m_delegate = delegate;
    m_count = count;
    m_baseInterval = kBaseInterval;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

engine::Node* UnitMenuBase::getMenuSprite(int index) const {
    if (index < 0 || index >= static_cast<int>(m_icons.size())) return engine::Node::create();
    return m_icons[index];
}

bool UnitMenuBase::isContainPoint(int index, engine::Touch* touch) const {
    if (index < 0 || index >= static_cast<int>(m_icons.size())) return false;
    const engine::Node* icon = m_icons[index];
    const engine::Size& size = icon->getContentSize();
    // The touch is converted into the icon's own space, so the enlarged scale of a pressed icon
    // needs no correction here.
    return engine::Rect(0, 0, size.width, size.height).containsPoint(icon->convertTouchToNodeSpace(touch));
}

int UnitMenuBase::getSelectedMenuIndex(engine::Touch* touch) const {
    // An icon scrolled out of the clip view still has a position, so a touch outside the view must
    // not find it.
    if (m_clipView && !m_clipView->getViewRect().containsPoint(touch->getLocation())) return -1;
    for (int i = 0; i < static_cast<int>(m_icons.size()); ++i) {
        if (isContainPoint(i, touch)) return i;
    }
    return -1;
}

void UnitMenuBase::addIcon(engine::Node* icon) {
    addChild(icon);
    m_icons.push_back(icon);
}

void UnitMenuBase::removeIcons() {
    // The press stays: a long touch on a queue goes on over the rebuilt icons.
    for (engine::Node* icon : m_icons) removeChild(icon, true);
    m_icons.clear();
}

void UnitMenuBase::press(int index) {
    m_selected = index;
    engine::Node* icon = m_icons[index];
    m_pressedFromScale = icon->getScale();
    icon->setScale(m_pressedFromScale * kPressedScale);
}

void UnitMenuBase::restoreScale() {
    // removeIcons keeps m_selected, so after a rebuild with fewer icons it can point past the end
    // of the list.
    if (m_selected >= 0 && m_selected < static_cast<int>(m_icons.size())) {
        m_icons[m_selected]->setScale(m_pressedFromScale);
    }
}

void UnitMenuBase::scheduleCheck(float delay) {
    unschedule(schedule_selector(UnitMenuBase::longTouchCheck));
    scheduleOnce(schedule_selector(UnitMenuBase::longTouchCheck), delay);
}

bool UnitMenuBase::onTouchBegan(engine::Touch* touch) {
    // A second finger is refused while an icon is pressed.
    if (m_selected != -1) return false;
    const int index = getSelectedMenuIndex(touch);
    if (index == -1) return false;
    press(index);
    if (m_longTouchEnabled) {
        m_repeatCount = 0;
        m_longTouching = true;
        scheduleCheck(m_baseInterval);
    }
    if (m_clipView) m_clipView->onTouchBegan(touch);
    return true;
}

void UnitMenuBase::onTouchMoved(engine::Touch* touch) {
    if (m_longTouchEnabled && !m_longTouching) return;
    if (isContainPoint(m_selected, touch)) return;
    restoreScale();
    if (m_longTouching) {
        m_longTouching = false;
        m_delegate->endLongTouch(this);
    }
    m_selected = -1;
    if (m_clipView) {
        m_clipView->onTouchMoved(touch);
        return;
    }
    const int index = getSelectedMenuIndex(touch);
    if (index != -1) press(index);
}

void UnitMenuBase::onTouchEnded(engine::Touch* touch) {
    if (m_clipView) m_clipView->onTouchEnded(touch);
    if (m_longTouching) {
        restoreScale();
        m_longTouching = false;
        // A hold that has repeated at least once ends without a tap; a shorter press goes on to
        // pushCharacter below.
        if (m_repeatCount > 0) {
            m_selected = -1;
            m_delegate->endLongTouch(this);
            return;
        }
    }
    if (m_selected == -1) return;
    restoreScale();
    const int index = m_selected;
    // Cleared before the call, so a delegate that rebuilds the icons from pushCharacter finds no
    // press left over.
    m_selected = -1;
    m_delegate->pushCharacter(this, index);
}

void UnitMenuBase::onTouchCancelled(engine::Touch* /*touch*/) {
    restoreScale();
    m_selected = -1;
    m_longTouching = false;
    m_repeatCount = 0;
}

void UnitMenuBase::longTouchCheck(float /*dt*/) {
    unschedule(schedule_selector(UnitMenuBase::longTouchCheck));
    if (!m_longTouching) return;
    // The wait shrinks by a factor of 1.3 per repetition: 0.3 s after the first check, about 0.23
    // s after the second, and about 0.02 s from the eleventh on, where the exponent stops at 10.
    // From that eleventh check each one also calls the delegate twice.
    const float factor = std::pow(kRepeatAcceleration, static_cast<float>(std::min(m_repeatCount, kRepeatSteps)));
    ++m_repeatCount;
    const int repeats = m_repeatCount > kRepeatSteps ? 2 : 1;
    // The delegate may take this grid off its panel while it answers.
    retain();
    bool goOn = true;
    for (int i = 0; i < repeats && goOn; ++i) goOn = m_delegate->longTouch(this);
    if (goOn && isRunning()) scheduleOnce(schedule_selector(UnitMenuBase::longTouchCheck), m_baseInterval / factor);
    // This may destroy the grid, so no member can be used after it.
    release();
}

UnitMenu* UnitMenu::createWithTarget(UnitMenuDelegate* delegate, int count, const engine::Point& origin) {
    auto* menu = new UnitMenu();
    if (!menu->initWithTarget(delegate, count)) {
        delete menu;
        return nullptr;
    }
    menu->layOut(origin);
    menu->autorelease();
    return menu;
}

void UnitMenu::layOut(const engine::Point& origin) {
    const int count = getMenuCount();
    // Eleven icons give six columns and thirteen give seven, so the second row is the shorter one
    // when the count is odd.
    const int columns = count < 11 ? 5 : (count + 1) / 2;
    engine::Point extent = origin;
    for (int i = 0; i < count; ++i) {
        engine::Node* icon = delegate()->createCharacterMenu(this, i);
        if (!icon) icon = engine::Node::create();
        const engine::Size& size = icon->getContentSize();
        const float w = size.width;
        const float h = size.height;
        icon->setAnchorPoint(engine::Point(0.5f, 0.5f));
        // x and y are the icon's top left corner, cut to whole numbers. From origin 0, icons 100
        // wide start at 0, 114, 228 and so on.
        const float x = static_cast<float>(static_cast<int>(origin.x + (w + 14.0f) * static_cast<float>(i % columns)));
        const float y = static_cast<float>(static_cast<int>(origin.y - (h + 7.0f) * static_cast<float>(i / columns)));
        icon->setPosition(engine::Point(x + w / 2.0f, y - h / 2.0f));
        addIcon(icon);
        // A first row that is not full still gives the grid its extent, from its last icon.
        if (i == columns - 1 || (i == count - 1 && count < columns)) {
            extent = engine::Point(x + w, y);
        }
    }
    setContentSize(engine::Size(extent.x - origin.x, extent.y - origin.y));
}

UnitMenuCancel* UnitMenuCancel::createWithTarget(UnitMenuDelegate* delegate) {
    auto* menu = new UnitMenuCancel();
    if (!menu->initWithTarget(delegate, 0)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

void UnitMenuCancel::updateMenu() {
    removeIcons();
    const int count = delegate()->numberOfMenuCount();
    for (int i = 0; i < count; ++i) {
        engine::Node* icon = delegate()->createCharacterMenu(this, i);
        // An empty node stands in for a null icon, so that positions in the list keep matching the
        // delegate's indices.
        addIcon(icon ? icon : engine::Node::create());
    }
}
