#pragma once

#include <utility>
#include <vector>

#include "Battle/Sim/KXBattleCharacter.h"

// A flyer: it ignores the ground and heads straight for its target, aiming again every twelve turns.
class KXBattleCharacterFlyingUnit : public KXBattleCharacter {
public:
    static constexpr int kReaimAfter = 10;

    using KXBattleCharacter::KXBattleCharacter;

    void onMove() override;
    void findPath() override;

    const KXVec2& getHeading() const { return m_heading; }

private:
    int m_reaimCounter = 0;
    KXVec2 m_heading;
};

// A flyer whose blow splashes around herself.
class KXBattleCharacterWitch : public KXBattleCharacterFlyingUnit {
public:
    using KXBattleCharacterFlyingUnit::KXBattleCharacterFlyingUnit;

    void onAttack() override;
};

// A flying healer that shoots its heal at damaged allies.
class KXBattleCharacterElf : public KXBattleCharacterFlyingUnit {
public:
    using KXBattleCharacterFlyingUnit::KXBattleCharacterFlyingUnit;

    void onAdvanceTurn() override;
    void onAttack() override;
    void closestSearch() override;

private:
    unsigned allyMask() const;
};

// A flyer whose attack value is a percentage it adds to the attack of the allies around it.
class KXBattleCharacterBard : public KXBattleCharacterFlyingUnit {
public:
    struct TargetValidator {
        bool operator()(KXBattleUnit& unit) const;
    };
    struct TargetValidatorEnemy {
        bool operator()(KXBattleUnit& unit) const;
    };
    // An ally under the aura and the fraction of attack it was given.
    using AuraSet = std::vector<std::pair<KXBattleUnit*, float>>;

    using KXBattleCharacterFlyingUnit::KXBattleCharacterFlyingUnit;

    void onAdvanceTurn() override;
    void onAttack() override;
    void onDestroy() override;
    void closestSearch() override;
    void updateTarget(AuraSet& set);

    const AuraSet& getCurrentSet() const { return m_sets[m_current]; }

private:
    static const std::pair<KXBattleUnit*, float>* find(const AuraSet& set, const KXBattleUnit* unit);
    float pulseFraction() const;

    int m_current = 0;
    AuraSet m_sets[2];
    std::vector<KXBattleUnit*> m_candidates;
};

// A ranged caster (types 2 and 7): it stops where its target comes in range, or at the first wall.
class KXBattleCharacterMagic : public KXBattleCharacter {
public:
    using KXBattleCharacter::KXBattleCharacter;

    void onAttack() override;
    void findPath() override;
    void closestSearch() override;
    void beginShooting();
};

// A wall hunter that dies in its own blast.
class KXBattleCharacterZombie : public KXBattleCharacter {
public:
    static constexpr float kCandidateRadius = 1152.0f;

    using KXBattleCharacter::KXBattleCharacter;

    void onAttack() override;
    void closestSearch() override;
    bool getClosestWallWithClosestBuilding(const KXiVec2& tile, unsigned mask);
    bool checkWallIsInCluster(const KXiVec2& tile, const KXBattleUnit* building);

private:
    std::vector<KXBattleUnit*> m_candidates;
};

// Always in the air: it passes over walls on single-tile paths.
class KXBattleCharacterDragoon : public KXBattleCharacter {
public:
    KXBattleCharacterDragoon(const KXGameParameter::CharacterData& master, const FilterInfo& filter,
                             const BattleUtil& util);

    void jumpEffect(bool) override {}
};

// Starts hidden for its ability's time.
class KXBattleCharacterAssassin : public KXBattleCharacter {
public:
    using KXBattleCharacter::KXBattleCharacter;

    bool init() override;
    void onAdvanceTurn() override;
    void onAttack() override;

    int getStealthTurns() const { return m_stealthTurns; }

private:
    int m_stealthStart = 0;
    int m_stealthTurns = 0;
};
