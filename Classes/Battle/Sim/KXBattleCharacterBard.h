#pragma once

#include <utility>
#include <vector>

#include "Battle/Sim/KXBattleCharacterFlyingUnit.h"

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
};
