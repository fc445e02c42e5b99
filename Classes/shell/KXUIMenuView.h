#pragma once

#include <vector>

#include "engine/node/Node.h"

namespace engine {
class MenuItem;
}
class KXMenu;

// The base of the rows of buttons that fly in from below the screen and fly out again.
class KXUIMenuView : public engine::Node {
public:
    static constexpr float kItemSpacing = 147.0f;
    static constexpr float kRowHeight = 85.0f;

    virtual void fadeInMenu();
    virtual void fadeOutMenu();
    // Item i of n centred on the screen, kept kRowHeight points above the visible bottom edge.
    virtual engine::Point calcTileMenuItemPos(int n, int i);

    // The end of a fly-out copy.
    void removeItem(engine::Node* node);

    KXMenu* getMenu() const { return m_menu; }
    int getItemCount() const { return m_n; }
    const std::vector<engine::MenuItem*>& getItems() const { return m_items; }

    // The vertical letterbox offset in design points: rows stay on the visible area, not the design area.
    static float verticalOffset();

protected:
    KXMenu* m_menu = nullptr;  // a child while the row is open
    int m_n = 0;
    std::vector<engine::MenuItem*> m_items;  // children of m_menu
};
