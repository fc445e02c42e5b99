/*
 * Counts its hiding time down turn by turn and remembers the turn it hid on, to tell that hide
 * from a later one.
 */
#pragma once

#include "Battle/Sim/KXBattleCharacter.h"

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
