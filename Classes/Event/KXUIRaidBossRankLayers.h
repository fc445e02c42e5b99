#pragma once

#include "UILayer/Guild/KXUIGuildRankingLayer.h"
#include "UILayer/Guild/KXUIUserRankingLayer.h"

// The ranking tabs of the raid screen: players, guilds and the members of the player's own guild, each by raid
// points. The local lists are never asked for: a tab sends its global request on its first entry.

class KXUIRaidBossRankLayer : public KXUIUserRankingLayer {
public:
    static KXUIRaidBossRankLayer* create() { return engine::createWithInit<KXUIRaidBossRankLayer>(); }

    bool init() override;
    void receiveSResponseForGetRankList(KXNetwork* network, KXApi::ResponseData* response) override;
    void getRanking() override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
};

class KXUIRaidBossGuildRankLayer : public KXUIGuildRankingLayer {
public:
    static KXUIRaidBossGuildRankLayer* create() { return engine::createWithInit<KXUIRaidBossGuildRankLayer>(); }

    bool init() override;
    void receiveSResponseForGetRankList(KXNetwork* network, KXApi::ResponseData* response) override;
    void getRanking() override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
};

// Its rows do nothing when touched.
class KXUIRaidBossRankInGuild : public KXUIRankingLayer {
public:
    static KXUIRaidBossRankInGuild* create() { return engine::createWithInit<KXUIRaidBossRankInGuild>(); }

    bool init() override;
    void receiveSResponseForGetRankList(KXNetwork* network, KXApi::ResponseData* response) override;
    void getRanking() override;
    std::string getGlobalItemLabel() override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void touchPopupMenuAtIndex(int index) override;
};
