#pragma once

#include "Battle/Sim/KXBattleBuilding.h"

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
