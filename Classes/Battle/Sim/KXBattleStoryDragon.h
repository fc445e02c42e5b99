#pragma once

#include "Battle/Sim/KXBattleGunMan.h"

// Story boss: a circular range without the isometric factor, searched over twice its range, so it turns toward
// units before they are in reach.
class KXBattleStoryDragon : public KXBattleGunMan {
public:
    using KXBattleGunMan::KXBattleGunMan;

    bool isInsideTarget(const KXBattleUnit* unit) const override;
    void closestSearch() override;
};
