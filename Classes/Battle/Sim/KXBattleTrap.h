#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// A hidden building that goes off once: it arms when an attacker comes into its band and blasts the area (or,
// as the seizing kind, takes the unit out of the fight) on the next turn. It cannot be damaged; once used it
// stays in the trap list doing nothing.
class KXBattleTrap : public KXBattleBuilding {
public:
    enum Flag : unsigned { kArmed = 0x02, kFired = 0x04, kRemoved = 0x08 };
    static constexpr int kSeizingType = 18;
    static constexpr int kRemovalTurns = 200;

    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
    int onDamage(int damage, unsigned attackerMask, int multiplier) override;
    void onDestroy() override;
    KXBattleUnitViewProtocol* createView() override;

    void activate();
    unsigned getTrapFlags() const { return m_trapFlags; }
    bool isArmed() const { return (m_trapFlags & kArmed) != 0; }

protected:
    // The armed and fired part of the turn, shared with the moving kind.
    void advanceArmed();

private:
    bool accepts(const KXBattleUnit& unit) const;
    void seize();
    void blast();

    unsigned m_trapFlags = 0;
};

// A trap that chases the nearest enemy in its band and goes off when it catches it.
class KXBattleMoveTrap : public KXBattleTrap {
public:
    static constexpr int kMovingType = 28;
    static constexpr int kReaimAfter = 10;

    KXBattleMoveTrap(const KXBattleState::BuildingData& record, const FilterInfo& filter, const BattleUtil& util);

    void onAdvanceTurn() override;
    void closestSearch() override;
    void onMove();

    float getSpeed() const { return m_speed; }
    int getReaimCounter() const { return m_reaimCounter; }

private:
    void aim();

    KXVec2 m_heading;
    int m_reaimCounter = 0;
    float m_speed = 0.01f;
};
