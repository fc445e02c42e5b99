#pragma once

#include "UILayer/Guild/KXUIGuildRankingLayer.h"
#include "UILayer/Guild/KXUIUserRankingLayer.h"

// The ranking tabs of a ranking event. They send no request of their own: the event controller gives them the
// lists of its current-event answer, and entering a tab only shows what it holds. Scores are event points.

class KXEventGuildRankLayer : public KXUIGuildRankingLayer {
public:
    static KXEventGuildRankLayer* create() { return engine::createWithInit<KXEventGuildRankLayer>(); }

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void onEnter() override;
};

class KXEventUserRankLayer : public KXUIUserRankingLayer {
public:
    static KXEventUserRankLayer* create() { return engine::createWithInit<KXEventUserRankLayer>(); }

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void onEnter() override;
};

// The members of the player's own guild by their event points; its rows do nothing when touched.
class KXEventRankInGuild : public KXUIRankingLayer {
public:
    static KXEventRankInGuild* create() { return engine::createWithInit<KXEventRankInGuild>(); }

    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    void touchPopupMenuAtIndex(int index) override;
    void onEnter() override;
};
