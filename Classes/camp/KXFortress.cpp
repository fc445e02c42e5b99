#include "camp/KXFortress.h"

int KXFortress::getHousingUnitsCount() const {
    int used = 0;
    for (const Character& unit : m_units) {
        const auto* record = KXGameParameter::sharedParameter()->getCharacterData(unit.type, 1);
        if (record) used += unit.count * record->HousingCost;
    }
    return used;
}
