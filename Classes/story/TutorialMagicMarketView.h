#pragma once

#include "camp/KXUIMarketViewLayer.h"
#include "engine/node/Node.h"

// The magic-card tutorial's market: the laboratory alone, pointed at, and choosing it starts the tutorial's watch
// for the laboratory being placed.
class TutorialMagicMarketView : public KXUIMarketViewLayer {
public:
    static constexpr int kArrowTag = 7461894;
    static constexpr int kArrowZOrder = 1000;

    static TutorialMagicMarketView* create();

    void setupDataSource() override;
    bool isEnableRemoveByBack() override { return false; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

private:
    TutorialMagicMarketView() : KXUIMarketViewLayer(kShopTypeArmy) {}
    bool init() override;
};

// Waits on the home layer for the laboratory to be placed, then plays the story that opens the card library.
class TutorialMagicObserver : public engine::Node {
public:
    static constexpr int kTag = 461185038;

    static TutorialMagicObserver* create();
    ~TutorialMagicObserver() override;

    bool init() override;
    void onSetBuilding(engine::Ref* object);

private:
    bool m_observing = false;
};
