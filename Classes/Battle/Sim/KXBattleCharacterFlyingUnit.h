#pragma once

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
