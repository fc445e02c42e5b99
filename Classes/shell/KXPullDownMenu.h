#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/TableView.h"
#include "shell/KXUILayer.h"

namespace engine {
class LabelTTF;
class MenuItemSprite;
}  // namespace engine
class KXMenu;
class KXPullDownMenu;
class KXTableView;

// Told the value a wheel settled on.
class KXPullDownMenuDelegate {
public:
    virtual ~KXPullDownMenuDelegate() = default;
    virtual void pullDownValueSelected(KXPullDownMenu* menu, int value) = 0;
};

// A modal number wheel of seven rows whose middle row holds the choice. Three blank rows stand before and after
// the values so that the first and the last value can reach the middle row; the wheel always comes to rest with
// a row exactly in the middle.
class KXPullDownMenu : public KXUILayer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr int kBlankRows = 3;
    static constexpr int kVisibleRows = 7;
    static constexpr float kCellWidth = 200.0f;
    static constexpr float kCellHeight = 75.0f;
    static constexpr float kScrollSeconds = 0.1f;
    static constexpr float kSettledDistance = 2.0f;

    static KXPullDownMenu* createWithRange(int min, int max, int step, bool descending);
    // min, min + step, ... up to max, which always ends the list; reversed when descending.
    static std::vector<int> valuesForRange(int min, int max, int step, bool descending);
    // The nearest multiple of the row height; an exact half goes towards 0.
    static float snapOffset(float offsetY, float rowHeight);

    void setDelegate(KXPullDownMenuDelegate* delegate) { m_delegate = delegate; }
    // Puts the value's row in the middle at once; an unknown value changes nothing.
    void setValue(int value);
    int getCenterIndex(engine::TableView* table) const;
    // Tells the delegate the middle row's value, then leaves.
    void endSelect();

    const std::vector<int>& getValues() const { return m_values; }
    int getCellCount() const { return m_cellCount; }
    KXTableView* getTableView() const { return m_tableView; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* /*view*/) override {}

private:
    KXPullDownMenu() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}
    bool initWithRange(int min, int max, int step, bool descending);
    float offsetForIndex(int index) const;
    void scrollTo(float offsetY);
    void onBackKey(engine::Ref* sender);

    std::vector<int> m_values;
    int m_cellCount = 0;
    KXTableView* m_tableView = nullptr;
    KXPullDownMenuDelegate* m_delegate = nullptr;  // not retained: the box that opened the wheel outlives it
    engine::Point m_lastOffset;
    bool m_snapping = false;
};

// A box showing a number with a caption beside it; its tap opens the number wheel on the running scene.
class KXPullDownMenuBox : public engine::Node, public KXPullDownMenuDelegate {
public:
    static constexpr int kWheelZOrder = 1000;
    // The engine's menu priority, until the owner sets its own.
    static constexpr int kDefaultTouchPriority = -128;
    static constexpr float kOpeningScale = 0.75f;

    static KXPullDownMenuBox* createWithSize(const engine::Size& size);

    // The value starts at the maximum when descending, else at the minimum.
    void setRange(int min, int max, int step, bool descending);
    void setTagString(const char* text);
    void setEnableSelectValue(bool enable);
    void setTouchEnable(bool enable);
    void setTouchPriority(int priority);
    void openMenu(engine::Ref* sender);
    void pullDownValueSelected(KXPullDownMenu* menu, int value) override;
    void updateString();

    int getValue() const { return m_value; }
    engine::LabelTTF* getValueLabel() const { return m_valueLabel; }
    engine::LabelTTF* getTagLabel() const { return m_tagLabel; }
    engine::MenuItemSprite* getButton() const { return m_button; }

private:
    KXPullDownMenuBox() = default;
    bool initWithSize(const engine::Size& size);

    engine::LabelTTF* m_valueLabel = nullptr;
    engine::LabelTTF* m_tagLabel = nullptr;
    KXMenu* m_menu = nullptr;
    engine::MenuItemSprite* m_button = nullptr;
    int m_value = 0;
    int m_min = 0;
    int m_max = 0;
    int m_step = 1;
    bool m_descending = false;
};
