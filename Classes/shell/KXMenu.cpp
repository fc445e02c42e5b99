#include "shell/KXMenu.h"

#include <cstdarg>
#include <vector>

#include "engine/touch/Touch.h"

KXMenu* KXMenu::create(int priority) {
    auto* menu = new KXMenu(priority);
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

KXMenu* KXMenu::create(int priority, engine::MenuItem* item, ...) {
    std::vector<engine::MenuItem*> items;
    va_list rest;
    va_start(rest, item);
    for (engine::MenuItem* next = item; next; next = va_arg(rest, engine::MenuItem*)) {
        items.push_back(next);
    }
    va_end(rest);

    auto* menu = new KXMenu(priority);
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

KXMenu::KXMenu(int priority) : m_priority(priority) {}

bool KXMenu::initWithItems(const std::vector<engine::MenuItem*>& items) {
    const int priority = m_priority;
    if (!engine::Menu::initWithItems(items)) {
        return false;
    }
    // The engine menu puts itself at its default priority; every panel's menu takes touches at its own.
    setSwallowsTouches(true);
    setTouchPriority(priority);
    return true;
}

void KXMenu::setTouchPriority(int priority) {
    m_priority = priority;
    engine::Menu::setTouchPriority(priority);
}

bool KXMenu::isInsideClippingNode(engine::Touch* touch) const {
    const engine::Point point = m_clippingNode->convertTouchToNodeSpace(touch);
    const engine::Rect area(engine::Point(0.0f, 0.0f), m_clippingNode->boundingBox().size);
    return area.containsPoint(point);
}

bool KXMenu::onTouchBegan(engine::Touch* touch) {
    // An item scrolled out of the scroll view's window may still be drawn there, but must not take the touch.
    if (m_clippingNode && !isInsideClippingNode(touch)) {
        return false;
    }
    m_threshold.reset(convertTouchToNodeSpace(touch));
    return engine::Menu::onTouchBegan(touch);
}

void KXMenu::onTouchMoved(engine::Touch* touch) {
    // Below the drag threshold the pressed item keeps its selection, so a trembling finger still presses it.
    if (m_threshold.isOverTouchThreshold(convertTouchToNodeSpace(touch))) {
        engine::Menu::onTouchMoved(touch);
    }
}
