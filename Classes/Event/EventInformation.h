#pragma once

#include <cstdint>

namespace Tovin {

// What the running event changes for the rest of the game. Until events are read from the user data no event
// runs, so every bonus reads as none.
class EventInformation {
public:
    static EventInformation* Instance();

    // The running event's attack bonus for a card type; 0 with no event running.
    int32_t getCardSpecialAttackRate(int cardTypeId) const;

private:
    EventInformation() = default;
};

}  // namespace Tovin
