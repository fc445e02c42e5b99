#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Battle/Sim/KXBattleBuilding.h"

// Base of the raid bosses: magic cards cannot hurt them, and every other damage is scaled by the raid's boss
// bonus, so the server tunes a raid without new master data.
class KXBattleRaidBoss : public KXBattleBuilding {
public:
    using KXBattleBuilding::KXBattleBuilding;

    // Posted with the alert's text (an engine::String) whenever a card's damage is refused; the raid screen shows
    // it, a battle without a screen only counts it.
    static constexpr const char* kRefusedCardNotification = "RaidBossRefusedCard";

    int onDamage(int damage, unsigned attackerMask, int multiplier) override;

    int getRefusedCardCount() const { return m_refusedCards; }
    const std::string& getLastAlert() const { return m_lastAlert; }

private:
    void alertRefusedCard();

    int m_refusedCards = 0;
    std::string m_lastAlert;
};

// Breathes into a fan of one of twelve directions: at its target on every third attack, otherwise where the fan
// holds the most valuable attackers.
class KXBattleRaid_Dragon : public KXBattleRaidBoss {
public:
    static constexpr int kDirections = 12;
    static constexpr float kApexDistance = 100.0f;

    KXBattleRaid_Dragon(const KXBattleState::BuildingData& record, const FilterInfo& filter, const BattleUtil& util);

    void onAdvanceTurn() override;
    void onAttack() override;
    KXVec2 getTargetPosition() const override;

    KXVec2 getAttackCenter() const;
    void calcTargetDirection();
    void onAttackInFan();
    void getTargetInFan(const KXVec2& apex, const KXVec2& direction, const std::vector<KXBattleUnit*>& candidates,
                        std::vector<KXBattleUnit*>& out) const;
    static void removeBackward(std::vector<KXBattleUnit*>& units, const KXVec2& centre, const KXVec2& apex);
    static unsigned evaluateUnitScore(const std::vector<KXBattleUnit*>& units);
    static KXVec2 calcCenter(const std::vector<KXBattleUnit*>& units);
    KXVec2 getExplodePosition() const;
    int getMissileHeight(bool lowGrade) const;
    int getMissileOffset(bool lowGrade) const;

    static const KXVec2& getDirection(int index);
    int getDirectionIndex() const { return m_directionIndex; }
    int getAttackCounter() const { return m_attackCounter; }
    const KXVec2& getHalfAngle() const { return m_halfAngle; }

private:
    void collectCandidates();
    // The fan of direction index j after its backward units are dropped, in m_fan.
    void fillFan(int index);

    int32_t m_attackCounter = 0;
    int32_t m_directionIndex = 0;
    KXVec2 m_halfAngle;
    float m_apexDistance = kApexDistance;
    // Reused each breath so that aiming allocates nothing once the lists have grown.
    std::vector<KXBattleUnit*> m_candidates;
    std::vector<KXBattleUnit*> m_fan;
};

// Strikes an area around a point it draws from a generator of its own, or around its target when the draw
// favours it; it never winds up and has no range test.
class KXBattleRaid_Amon : public KXBattleRaidBoss {
public:
    KXBattleRaid_Amon(const KXBattleState::BuildingData& record, const FilterInfo& filter, const BattleUtil& util);

    void onAdvanceTurn() override;
    void onAttack() override;
    KXVec2 getTargetPosition() const override { return m_aimPoint; }

    void getAttackCenter();
    // low + (next word mod (high - low)) in unsigned arithmetic; equal bounds answer low.
    int getPseudoRandomByLCGs(int low, int high);
    uint32_t nextWord();

    const std::vector<KXBattleUnit*>& getHitUnits() const { return m_hitUnits; }

private:
    KXVec2 m_aimPoint;
    std::vector<KXBattleUnit*> m_hitUnits;
    std::array<uint32_t, 4> m_words{123456789u, 362436069u, 521288629u, 88675123u};
};
