#pragma once

#include <string>

#include "shell/KXUIMenuView.h"

namespace engine {
class LabelTTF;
class MenuItemSprite;
class Sprite;
}  // namespace engine
class KXScaleSprite;
class KXStaticObject;

// The row of a tapped building's actions: its name in large letters and one button per bit of its menu mask.
// A button hands its bit back to the building, which opens the matching panel or runs the action.
class KXTileMenuView : public KXUIMenuView {
public:
    static constexpr int kMenuPriority = -105;
    static constexpr int kPriceLabelTag = 73899;
    static constexpr const char* kReloadTileMenu = "reloadTileMenu";

    static KXTileMenuView* create();
    ~KXTileMenuView() override;

    // tutorialBit is 0 in normal play, else the only bit left usable.
    virtual void openMenu(KXStaticObject* building, int tutorialBit);
    void closeMenu();
    void reloadMenu();
    void setConstructionMenu();
    void setUpgradeMenu();
    std::string getMenuIconName(int bit) const;
    std::string getMenuLabelString(int bit) const;
    virtual engine::MenuItemSprite* createMenuItemIcon(const std::string& image, const std::string& caption);
    virtual void pushMenu(engine::Ref* item);

    void fadeInMenu() override;
    void onExit() override;

    KXStaticObject* getBuilding() const { return m_building; }
    engine::LabelTTF* getNameLabel() const { return m_nameLabel; }
    KXScaleSprite* getBalloon() const { return m_balloon; }
    bool isOpen() const { return m_menu != nullptr; }

protected:
    KXTileMenuView() = default;
    bool init() override;
    void startMenu();
    void setNameLabel();
    void addItem(engine::MenuItemSprite* item, int bit, int position);

    KXStaticObject* m_building = nullptr;  // not retained: the camp owns it
    engine::LabelTTF* m_nameLabel = nullptr;
    KXScaleSprite* m_balloon = nullptr;
    engine::LabelTTF* m_balloonLabel = nullptr;
    engine::Sprite* m_balloonTail = nullptr;
    bool m_observing = false;

private:
    void onReloadTileMenu(engine::Ref* object);
    void addRemovalCost(engine::Node* button, int amount, int type) const;
    void addFinishNowPrice(engine::Node* button) const;
    std::string getBoostCaption() const;
};

// The screen of another player's camp, which shows a building's information window itself.
class KXTileInfoWindowOwner {
public:
    virtual void openInfoWindow(KXStaticObject* building) = 0;

protected:
    ~KXTileInfoWindowOwner() = default;
};

// The same row over another player's camp: only the information button.
class KXTileMenuInfoView : public KXTileMenuView {
public:
    static KXTileMenuInfoView* create();

    // The bit is not used: another player's camp offers nothing but information.
    void openMenu(KXStaticObject* building, int tutorialBit) override;
    // Asks the parent, when it is the other camp's screen, for the building's information window.
    void openInfoWindow(engine::Ref* sender);
};
