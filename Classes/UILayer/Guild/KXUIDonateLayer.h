#pragma once

#include <string>
#include <vector>

#include "shell/KXUILayer.h"

class KXMenu;
namespace engine {
class ScrollView;
}  // namespace engine

// The first donation popup: which unit to give a guild-mate who asked for units, over the forum.
class KXUIDonateLayer : public KXUILayer {
public:
    static constexpr int kTouchPriority = -999;
    static constexpr const char* kFrameImage = "donate_popup.png";

    // space: the free room of the receiver's fortress. Null on failure.
    static KXUIDonateLayer* create(const std::string& targetUserId, int space);

    KXUIDonateLayer(std::string targetUserId, int space);
    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void pushChoice(engine::Ref* item);

    // The unit types in the order they are laid out: the first group, then the second.
    static std::vector<int> unitOrder();
    // 5 up to 10 entries, else half of them rounded up.
    static int columnsFor(std::size_t entries);

    const std::vector<int>& getUnitTypes() const { return m_unitTypes; }
    int getColumns() const { return m_columns; }
    KXMenu* getUnitMenu() const { return m_unitMenu; }
    engine::ScrollView* getScrollView() const { return m_scrollView; }

private:
    void buildUnitList(engine::Node* frame);

    const std::string m_targetUserId;
    const int m_space;
    std::vector<int> m_unitTypes;
    int m_columns = 0;
    KXMenu* m_unitMenu = nullptr;
    engine::ScrollView* m_scrollView = nullptr;
};
