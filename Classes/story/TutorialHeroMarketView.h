#pragma once

#include "story/TutorialOneRowMarketView.h"

// The hero tutorial's market: the hero camp alone, pointed at; choosing it takes the home screen's arrow away.
class TutorialHeroMarketView : public TutorialOneRowMarketView {
public:
    static constexpr int kArrowZOrder = 9;

    static TutorialHeroMarketView* create() { return engine::createWithInit<TutorialHeroMarketView>(); }
    TutorialHeroMarketView();
    using TutorialOneRowMarketView::init;

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
};
