#pragma once

#include "UILayer/Guild/KXUIRankingLayer.h"

// The guild ranking; a row opens that guild's page.
class KXUIGuildRankingLayer : public KXUIRankingLayer {
public:
    static KXUIGuildRankingLayer* create() { return engine::createWithInit<KXUIGuildRankingLayer>(); }

    void getRanking() override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
};
