/*
 * Declares a panel that shows a lab's research choices as a scrolling grid and a running research
 * as a plate above it; the grid works through the delegate methods here, which know a unit only by
 * its index.
 */
#pragma once

#include <vector>

#include "core/KXApi.h"
#include "shell/KXUILayer.h"
#include "shell/UnitMenu.h"

class KXLab;
class KXNetwork;
class KXStaticObject;
namespace engine {
class LabelTTF;
class ScrollView;
}  // namespace engine

// The laboratory's panel: every unit type to choose a research from, and while one runs its unit, remaining time
// and a finish-with-gems button.
class KXUIResearchLayer : public KXUILayer, public UnitMenuDelegate {
public:
    static constexpr int kPriority = -110;
    static constexpr int kGridTag = 111;
    static constexpr int kPlateTag = 112;
    static constexpr int kLineTag = 113;
    static constexpr float kUpdateInterval = 1.0f;

    static KXUIResearchLayer* create(KXStaticObject* lab);
    ~KXUIResearchLayer() override;

    void pushCharacter(UnitMenuBase* menu, int index) override;
    engine::Node* createCharacterMenu(UnitMenuBase* menu, int index) override;
    virtual void buildPlate();
    void update(float dt) override;
    virtual void pushFinishUsingGem(engine::Ref* sender);

    void buildInterface();
    int getUnitTypeByMenuIndex(int index) const;
    KXLab* getTargetTile() const { return m_lab; }
    void confirmOKToFinishUsingGem(engine::Node* popup);
    void receiveSResponseForFinishResearch(KXNetwork* client, KXApi::ResponseData* response);

    const std::vector<int>& getUnitTypes() const { return m_unitTypes; }
    UnitMenu* getGrid() const { return m_grid; }
    engine::ScrollView* getScrollView() const { return m_scrollView; }
    engine::LabelTTF* getTimeLabel() const { return m_timeLabel; }
    engine::Node* getFinishItem() const { return m_finishItem; }

private:
    explicit KXUIResearchLayer(KXLab* lab);
    bool init() override;
    int remainingSeconds() const;
    bool isResearching() const;
    void reenable(engine::Node* panel);

    KXLab* m_lab;  // retained
    // Unit types in grid order, so a grid index is also an index into this list; refilled by each
    // buildInterface.
    std::vector<int> m_unitTypes;
    UnitMenu* m_grid = nullptr;
    engine::ScrollView* m_scrollView = nullptr;
    // Child of the plate; null whenever no plate is shown.
    engine::LabelTTF* m_timeLabel = nullptr;
    // Sits in the default menu and not on the plate, so removing the plate alone does not remove
    // it.
    engine::Node* m_finishItem = nullptr;
    // The finish request awaiting its answer; 0 when there is none.
    int m_requestSequence = 0;
};
