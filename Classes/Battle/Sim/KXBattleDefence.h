#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

// The defending camp's shooting kinds, the fortress and the story bosses. Kinds with a wind-up start their attack
// when the base turn step finds a target and let the shot leave once the animation reaches its hit frame.

// Wind-up fire; keeps its target after the shot.
class KXBattleGunMan : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
};

// Wind-up fire like the gun man; its animation starts before the wind-up does.
class KXBattleSniper : public KXBattleGunMan {
public:
    using KXBattleGunMan::KXBattleGunMan;

    void onAttack() override;
    void onDestroy() override;
};

// Fires at once with the base shot, then shows it.
class KXBattleHighSniper : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAttack() override;
};

// Shows the shot, then fires at once.
class KXBattleAirDefencer : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAttack() override;
};

// Lobs its shot at the point where the target stood when the attack began, so a unit that walks on escapes.
class KXBattleCatapult : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;

private:
    void fireAtAimPoint();

    KXVec2 m_aimPoint;
};

// Holds the defender's guild units and releases them while attackers stand near; it never shoots.
class KXBattleFortress : public KXBattleBuilding {
public:
    static constexpr int kReleaseSteps = 15;

    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;

    // The release counter lives in the last-action field, so it starts where every unit's last action does.
    int getReleaseCounter() const { return m_lastActionTurn; }

private:
    bool hasAttackerInRange();
    void releaseClanUnit();
};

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

// Shoots only while its record holds ammunition, one unit a shot.
class KXBattleEtherionBlaster : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
};

// Prefers the unit types 7, 4 and 8, in that order; wind-up fire, then it searches again.
class KXBattleSmasher : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
    void closestSearch() override;
};

// Story boss: a circular range without the isometric factor, searched over twice its range, so it turns toward
// units before they are in reach.
class KXBattleStoryDragon : public KXBattleGunMan {
public:
    using KXBattleGunMan::KXBattleGunMan;

    bool isInsideTarget(const KXBattleUnit* unit) const override;
    void closestSearch() override;
};

// As the story dragon, with the plain building view.
class KXBattleStoryMachine : public KXBattleStoryDragon {
public:
    using KXBattleStoryDragon::KXBattleStoryDragon;
};

// Story boss: while winding up it does nothing else, and after each shot it searches again.
class KXBattleStoryGolem : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    void onAdvanceTurn() override;
    void onAttack() override;
};
