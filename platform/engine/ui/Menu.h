#pragma once

#include <vector>

#include "engine/node/Layer.h"

namespace engine {

class MenuItem;

// A layer of menu items. It registers as a swallowing targeted handler at its own priority (default
// kDefaultTouchPriority). A touch is claimed only while the menu is idle, visible with all its ancestors and
// enabled, and when it lies on a visible, enabled item; items are tested from the last child to the first, so
// the topmost wins where items overlap. A disabled menu stays registered but claims nothing. A new menu stands
// at the window's centre.
class Menu : public Layer {
public:
    static constexpr int kDefaultTouchPriority = -128;

    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    ~Menu() override;
    bool init() override;
    virtual bool initWithItems(const std::vector<MenuItem*>& items);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool isTracking() const { return m_tracking; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    // The item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch) const;

private:
    bool isShownWithAncestors() const;
    void select(MenuItem* item);
    void finishTracking();

    bool m_enabled = true;
    bool m_tracking = false;
    MenuItem* m_selectedItem = nullptr;  // retained while tracking
};

}  // namespace engine
