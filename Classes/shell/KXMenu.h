#pragma once

#include <vector>

#include "engine/ui/Menu.h"
#include "shell/KXTouchThreshold.h"

// The menu every panel uses in place of the engine's: it takes touches at its creator's priority, can be held to
// the visible area of a scroll view, and keeps the pressed item selected through small finger jitter.
class KXMenu : public engine::Menu {
public:
    static KXMenu* create(int priority);
    // Items up to the first null; a null first item gives an empty menu.
    static KXMenu* create(int priority, engine::MenuItem* item, ...);

    explicit KXMenu(int priority);

    bool initWithItems(const std::vector<engine::MenuItem*>& items) override;
    // Keeps the menu's own priority in step with its registration.
    void setTouchPriority(int priority) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;

    int getMenuPriority() const { return m_priority; }

    // Set by the owner, typically to the scroll view whose visible area holds the items; not retained.
    engine::Node* m_clippingNode = nullptr;

private:
    bool isInsideClippingNode(engine::Touch* touch) const;

    int m_priority;
    KXTouchThreshold m_threshold;
};
