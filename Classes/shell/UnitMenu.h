#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/node/Layer.h"

namespace engine {
class ScrollView;
class Touch;
}  // namespace engine

class UnitMenuBase;

// What a unit grid asks of its owner: the grids know nothing of units.
class UnitMenuDelegate {
public:
    virtual ~UnitMenuDelegate() = default;
    virtual void pushCharacter(UnitMenuBase* menu, int index) = 0;
    virtual engine::Node* createCharacterMenu(UnitMenuBase* menu, int index) = 0;
    // One repetition while an icon is held; false stops the repetition.
    virtual bool longTouch(UnitMenuBase* /*menu*/) { return false; }
    virtual void endLongTouch(UnitMenuBase* /*menu*/) {}
    virtual int numberOfMenuCount() { return 0; }
};

// A touch grid of icons: a pressed icon grows a little, a release on it is a tap, and with long touch enabled a
// held icon repeats the delegate's action ever faster. Touches off the icons go to the clipping scroll view.
class UnitMenuBase : public engine::Layer {
public:
    static constexpr float kBaseInterval = 0.3f;
    static constexpr float kPressedScale = 1.02f;
    static constexpr float kRepeatAcceleration = 1.3f;
    static constexpr int kRepeatSteps = 10;

    bool initWithTarget(UnitMenuDelegate* delegate, int count);
    void setEnableLongTouch(bool enabled) { m_longTouchEnabled = enabled; }
    // An index outside the list answers a new empty node.
    engine::Node* getMenuSprite(int index) const;
    bool isContainPoint(int index, engine::Touch* touch) const;
    int getSelectedMenuIndex(engine::Touch* touch) const;
    void setClipView(engine::ScrollView* view) { m_clipView = view; }
    engine::ScrollView* getClipView() const { return m_clipView; }
    int getMenuCount() const { return m_count; }
    int getIconCount() const { return static_cast<int>(m_icons.size()); }
    int getSelectedIndex() const { return m_selected; }
    bool isLongTouching() const { return m_longTouching; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    virtual void longTouchCheck(float dt);

protected:
    void addIcon(engine::Node* icon);
    void removeIcons();
    UnitMenuDelegate* delegate() const { return m_delegate; }

private:
    void press(int index);
    void restoreScale();
    void scheduleCheck(float delay);

    UnitMenuDelegate* m_delegate = nullptr;
    int m_count = 0;
    std::vector<engine::Node*> m_icons;  // children of the grid, which keeps them alive
    int m_selected = -1;
    float m_pressedFromScale = 1.0f;
    bool m_longTouchEnabled = false;
    bool m_longTouching = false;
    int m_repeatCount = 0;
    float m_baseInterval = kBaseInterval;
    engine::ScrollView* m_clipView = nullptr;  // not retained: its owner holds both
};

// The grid of a panel's units, in rows of five, or in two rows when there are more than ten.
class UnitMenu : public UnitMenuBase {
public:
    static UnitMenu* createWithTarget(UnitMenuDelegate* delegate, int count, const engine::Point& origin);

private:
    void layOut(const engine::Point& origin);
};

// The entries of a training queue; the delegate places each icon.
class UnitMenuCancel : public UnitMenuBase {
public:
    static UnitMenuCancel* createWithTarget(UnitMenuDelegate* delegate);
    void updateMenu();
};
