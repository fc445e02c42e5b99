#include "camp/KXFortress.h"

#include "core/KXUserStatus.h"

int KXFortress::getHousingUnitsCount() const {
    int used = 0;
    for (const Character& unit : m_units) {
        const auto* record = KXGameParameter::sharedParameter()->getCharacterData(unit.type, 1);
        if (record) used += unit.count * record->HousingCost;
    }
    return used;
}

int KXFortress::getMenuFlag() {
    const int flags = kMenuInfo | kMenuUpgrade | kMenuOwnSecond;
    return KXUserStatus::getGuildID().empty() ? flags : flags | kMenuOwnFirst;
}
