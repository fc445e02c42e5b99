#pragma once

#include "Battle/Sim/KXBattleUnit.h"

// The pseudo-unit a guild-unit drop puts on the field: it releases the attacker's guild units one by one at
// the drop point, and counts as an attacker still to come until a while after the last one.
class KXBattleClan : public KXBattleUnit {
public:
    static constexpr int kUnitType = 15;
    static constexpr int kReleasePeriod = 15;
    static constexpr int kLingerTurns = 240;

    // Null without a full battle context or when it cannot initialise; the caller (the battle field) owns it.
    static KXBattleClan* create(const BattleUtil& util);

    using KXBattleUnit::KXBattleUnit;

    void onAdvanceTurn() override;
    void onAttack() override {}
    int onDamage(int, unsigned, int) override { return 0; }
    void onDestroy() override {}
    bool isAlive() const override;
    int getUnitType() const override { return kUnitType; }
    KXBattleUnitViewProtocol* createView() override;

private:
    void release();
};
