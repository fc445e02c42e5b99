#pragma once

#include "engine/base/Selectors.h"
#include "shell/KXUILayer.h"

class KXMainGameLayer;
namespace engine {
class MenuItemSprite;
}

// The market's category menu: gems, shields, decorations and the three building lists, each list opening over
// the menu on the home screen's panel stack. A building category shows how many of its buildings may still be
// built.
class KXUIMarketLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -110;
    static constexpr int kCategoryCount = 6;
    static constexpr int kBadgeTag = 10;
    static constexpr int kBadgeZOrder = 1;
    // The menu tags of the categories.
    enum Category {
        kCategoryResources = 1000,
        kCategoryShield = 1001,
        kCategoryArmy = 1002,
        kCategoryDefences = 1003,
        kCategoryTreasure = 1004,
        kCategoryDecorations = 1005,
    };

    static KXUIMarketLayer* create(KXMainGameLayer* home);

    void pushMenu(engine::Ref* menuItem);
    engine::MenuItemSprite* createShopMenuItem(const char* image, const char* label, engine::Ref* target,
                                               engine::SEL_MenuHandler selector);
    void onEnter() override;
    void onExit() override;

    engine::MenuItemSprite* getMenuItem(int index) const { return m_items[index]; }

private:
    explicit KXUIMarketLayer(KXMainGameLayer* home) : KXUILayer(kTouchPriority, kDefaultMenuZOrder), m_home(home) {}
    bool init() override;
    void addBadge(engine::MenuItemSprite* item, int count);

    KXMainGameLayer* m_home;  // not retained: the home layer holds the panel stack this menu lives on
    engine::MenuItemSprite* m_items[kCategoryCount] = {};
};
