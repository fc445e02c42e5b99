#pragma once

#include "engine/node/Node.h"
#include "story/TutorialOneRowMarketView.h"

// The magic-card tutorial's market: the laboratory alone, pointed at, and choosing it starts the tutorial's watch
// for the laboratory being placed.
class TutorialMagicMarketView : public TutorialOneRowMarketView {
public:
    static constexpr int kArrowZOrder = 1000;

    static TutorialMagicMarketView* create() { return engine::createWithInit<TutorialMagicMarketView>(); }
    TutorialMagicMarketView();

    bool init() override;
    bool isEnableRemoveByBack() override { return false; }
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
};

// Waits on the home layer for the laboratory to be placed, then plays the story that opens the card library.
class TutorialMagicObserver : public engine::Node {
public:
    static constexpr int kTag = 461185038;

    static TutorialMagicObserver* create() { return engine::createWithInit<TutorialMagicObserver>(); }
    ~TutorialMagicObserver() override;

    bool init() override;
    void onSetBuilding(engine::Ref* object);

private:
    bool m_observing = false;
};
