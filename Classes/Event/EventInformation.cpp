#include "Event/EventInformation.h"

namespace Tovin {

EventInformation* EventInformation::Instance() {
    static EventInformation instance;
    return &instance;
}

int32_t EventInformation::getCardSpecialAttackRate(int) const {
    return 0;
}

}  // namespace Tovin
