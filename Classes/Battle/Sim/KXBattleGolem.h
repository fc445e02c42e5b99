#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// Dormant and hidden until a target comes in range; it then takes 30 turns to rise before it shoots.
class KXBattleGolem : public KXBattleBuilding {
public:
    static constexpr int kAwakeTurns = 30;

    KXBattleGolem(const KXBattleState::BuildingData& record, const FilterInfo& filter, const BattleUtil& util);

    void onAdvanceTurn() override;
    void onAttack() override;
    void hideEffect(bool on) override;

    int getAwakeCounter() const { return m_awakeCounter; }

private:
    int m_awakeCounter = 0;
};
