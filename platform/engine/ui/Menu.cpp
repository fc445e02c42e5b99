/*
 * Turns one touch at a time into a press and release of a child item. Tracking begins when
 * onTouchBegan claims a touch. The selection then follows the finger until release activates the
 * selected item, or until cancel or exit merely unselects it. The selected item is retained
 * throughout, so it outlives its removal from the menu in the meantime.
 */
#include "engine/ui/Menu.h"

#include "engine/node/TouchDelegate.h"
#include "engine/touch/Touch.h"
#include "engine/ui/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu::~Menu() {
    safeRelease(m_selectedItem);
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    const Size window = getContentSize();
    setPosition(window.width / 2, window.height / 2);
    setTouchPriority(kDefaultTouchPriority);
    setTouchEnabled(true);
    m_enabled = true;
    for (MenuItem* item : items) {
        if (item) addChild(item);
    }
    return true;
}

bool Menu::isShownWithAncestors() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const std::vector<Node*>& children = getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto* item = dynamic_cast<MenuItem*>(*child);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(touch->getLocation())) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == m_selectedItem) return;
    // The old item is told before its reference is replaced, since that may free it.
    if (m_selectedItem) m_selectedItem->unselected();
    assignRetained(m_selectedItem, item);
    if (m_selectedItem) m_selectedItem->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    if (m_tracking || !m_enabled || !isShownWithAncestors()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    // Off every item this selects null, so a release there activates nothing; sliding back selects
    // again.
    if (m_tracking) select(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch*) {
    if (!m_tracking) return;
    // Both fields are reset before the handler runs, so if it removes the menu, onExit finds
    // nothing to cancel and the item is not released twice. After activate() only the local
    // pointer is used, since the menu may be gone.
    MenuItem* item = m_selectedItem;
    m_selectedItem = nullptr;  // the reference moves to this call
    m_tracking = false;
    if (!item) return;
    item->unselected();
    item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch*) {
    if (!m_tracking) return;
    if (m_selectedItem) m_selectedItem->unselected();
    finishTracking();
}

void Menu::finishTracking() {
    m_tracking = false;
    safeRelease(m_selectedItem);
}

void Menu::onExit() {
    // A menu that leaves while a finger is on it must not keep the item pressed.
    onTouchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace engine
