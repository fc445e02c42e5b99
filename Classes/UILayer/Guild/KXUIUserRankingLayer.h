#pragma once

#include "UILayer/Guild/KXUIRankingLayer.h"

// The player ranking; another player's row offers a visit to that player's camp.
class KXUIUserRankingLayer : public KXUIRankingLayer {
public:
    static KXUIUserRankingLayer* create() { return engine::createWithInit<KXUIUserRankingLayer>(); }

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void touchPopupMenuAtIndex(int index) override;
};
