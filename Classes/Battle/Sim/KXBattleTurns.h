#pragma once

#include <cstdint>

#include "core/KXSaturated.h"

// Battle turns of 1/30 s. Master data gives times in milliseconds; they become whole turns, rounded down, through
// a float product and a double division exactly as designed, since every build must count the same turns.
namespace KXBattleTurns {

// The seconds of one turn as the float that per-second speeds and distances are scaled by.
constexpr float kPerTurn = 0.033333335f;

inline int turnsOf(int milliseconds) {
    return KXSaturated::toInt(static_cast<float>(static_cast<int64_t>(milliseconds) * 30) / 1000.0);
}

}  // namespace KXBattleTurns
