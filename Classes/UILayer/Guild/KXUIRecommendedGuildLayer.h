#pragma once

#include "UILayer/Guild/KXUIRankingLayer.h"

// The guilds offered to a player in none, the most active first; a row opens that guild's page.
class KXUIRecommendedGuildLayer : public KXUIRankingLayer {
public:
    static KXUIRecommendedGuildLayer* create() { return engine::createWithInit<KXUIRecommendedGuildLayer>(); }

    void receiveSResponseForGetRankList(KXNetwork* network, KXApi::ResponseData* response) override;
    void getRanking() override;
    std::string getGlobalItemLabel() override;
    std::string getLocalItemLabel() override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
};
