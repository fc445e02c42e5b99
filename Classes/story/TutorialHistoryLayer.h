#pragma once

#include "Battle/Screens/KXUIHistoryLayer.h"

// The battle-log tutorial's panel: the rows' first button is closed and the first row's second button is pointed
// at; closing the panel ends the tutorial.
class TutorialHistoryLayer : public KXUIHistoryLayer {
public:
    static constexpr int kArrowTag = 736290;
    static constexpr int kArrowZOrder = 1000;
    static constexpr int kStoryZOrder = 10000;

    static TutorialHistoryLayer* create() { return engine::createWithInit<TutorialHistoryLayer>(); }
    ~TutorialHistoryLayer() override;

    bool init() override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
};
