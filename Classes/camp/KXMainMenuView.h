#pragma once

#include "shell/KXUIMenuView.h"

namespace engine {
class MenuItemSprite;
}
class KXIndicator;
class KXMainGameLayer;

// A right-aligned row of the home screen's main buttons, flying in and out like the building menu row.
class KXMainMenuView : public KXUIMenuView {
public:
    static constexpr int kMenuPriority = -105;
    static constexpr int kBadgeTag = 10;

    static KXMainMenuView* createWithMain(KXMainGameLayer* homeLayer);
    // A button of a home menu tag whose action is the home layer's pushMenu; an unknown tag gives an empty one.
    static engine::MenuItemSprite* createMainMenuItem(int tag, KXMainGameLayer* homeLayer);

    engine::Point calcTileMenuItemPos(int n, int i) override;
    void setupMenuIcon(engine::MenuItemSprite* item) const;
    void openMenu();
    // The first close is instant; later ones fly out once the home layer turned the animation on.
    void closeMenu();
    void setFlyOut(bool on) { m_flyOut = on; }
    void setIndicator(int tag);
    void removeIndicator();
    void setItemToMenu(int tag, engine::Node* badge);
    void removeItemFromMenu(int tag);

    KXIndicator* getIndicator() const { return m_arrow; }

private:
    KXMainMenuView() = default;
    bool initWithMain(KXMainGameLayer* homeLayer);
    engine::MenuItemSprite* itemOfTag(int tag) const;

    KXMainGameLayer* m_homeLayer = nullptr;  // not retained: the home layer owns the row
    bool m_flyOut = false;
    KXIndicator* m_arrow = nullptr;  // a child of an item while shown
};
