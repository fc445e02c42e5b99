#pragma once

#include <vector>

#include "engine/node/Layer.h"
#include "engine/ui/TableView.h"
#include "shell/KXTouchThreshold.h"

namespace engine {
class Sprite;
}
class KXMainGameLayer;
class KXTableView;

// One shortcut of the side menu: its icon standing on the cell's bottom edge.
class SideMenuCell : public engine::TableViewCell {
public:
    static SideMenuCell* create();
    // Shows the icon of a menu tag; a tag without one shows none.
    void cellUpdate(int tag);

    engine::Sprite* getIcon() const { return m_icon; }

private:
    bool init() override;

    engine::Sprite* m_icon = nullptr;
};

// The sliding list of shortcuts on the right edge of the home screen. Its handle is tapped or dragged to slide
// it out; each entry acts as the home screen's menu button of the same tag.
class KXMainSideMenu : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr float kMoveMin = 173.0f;  // closed: only the handle shows
    static constexpr float kMoveMax = 0.0f;
    static constexpr float kBaseLeft = 1107.0f;
    static constexpr int kTouchPriority = -101;
    static constexpr int kMoveActionTag = 1;
    static constexpr int kNewMarkTag = 20;

    static KXMainSideMenu* createWithMain(KXMainGameLayer* homeLayer);

    void setEnableMenu(bool enabled);
    void openAction();
    void closeAction();
    void moveAction(const engine::Point& point);
    float getMoveMax() const { return kMoveMax; }
    float getMoveMin() const { return kMoveMin; }
    void finishMove() {}
    // The "NEW!" mark on the handle, while the card screen has something new to show.
    void showNewMark(bool show);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* /*view*/) override {}
    void scrollViewDidZoom(engine::ScrollView* /*view*/) override {}

    const std::vector<int>& getEntries() const { return m_entries; }
    KXTableView* getTableView() const { return m_tableView; }
    engine::Sprite* getHandle() const { return m_handle; }

private:
    KXMainSideMenu() = default;
    bool initWithMain(KXMainGameLayer* homeLayer);

    std::vector<int> m_entries;
    KXMainGameLayer* m_homeLayer = nullptr;  // not retained: the home layer owns the menu
    engine::Rect m_handleRect;
    engine::Sprite* m_handle = nullptr;
    bool m_touching = false;
    bool m_beganOnHandle = false;
    bool m_insideHandle = false;
    bool m_towardsOpening = false;
    KXTouchThreshold m_threshold;
    KXTableView* m_tableView = nullptr;
};
