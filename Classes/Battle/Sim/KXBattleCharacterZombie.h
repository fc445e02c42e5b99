/*
 * Picks a wall by way of the buildings near it, trying them from the nearest outwards, and keeps
 * the list as a member.
 */
#pragma once

#include <vector>

#include "Battle/Sim/KXBattleCharacter.h"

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
    // Cleared and refilled by each building search.
    std::vector<KXBattleUnit*> m_candidates;
};
