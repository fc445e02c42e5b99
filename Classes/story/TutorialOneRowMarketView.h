#pragma once

#include "camp/KXUIMarketViewLayer.h"

// The market an in-game tutorial leads to: the grade-1 record of its one building, its cell pointed at.
class TutorialOneRowMarketView : public KXUIMarketViewLayer {
public:
    static constexpr int kArrowTag = 7461894;

    void setupDataSource() override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;

protected:
    TutorialOneRowMarketView(int buildingType, int arrowZOrder)
        : KXUIMarketViewLayer(kShopTypeArmy), m_buildingType(buildingType), m_arrowZOrder(arrowZOrder) {}
    // Whether a touch on the building's cell starts placing it rather than saying why it cannot.
    bool isBuildingEnabled() const;

private:
    int m_buildingType;
    int m_arrowZOrder;
};
