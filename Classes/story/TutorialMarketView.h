#pragma once

#include "camp/KXUIMarketViewLayer.h"

class KXTutorial;

// The shop list of the tutorial: it stays until the target building is chosen, shows the target's cell with an
// arrow, and choosing that cell tells the tutorial, which starts placing it.
class TutorialMarketView : public KXUIMarketViewLayer {
public:
    static constexpr int kArrowTag = 11;
    static constexpr int kArrowZOrder = 9;

    static TutorialMarketView* create(ShopType type, KXTutorial* tutorial);

    // The index of the target building's cell, -1 when the list does not have it.
    int getTargetIndex() const;

    bool isEnableRemoveByBack() override { return false; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    TutorialMarketView(ShopType type, KXTutorial* tutorial) : KXUIMarketViewLayer(type), m_tutorial(tutorial) {}
    bool init() override;
    void scrollToTarget();

    KXTutorial* m_tutorial;
};
