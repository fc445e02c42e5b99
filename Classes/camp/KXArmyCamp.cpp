#include "camp/KXArmyCamp.h"

int KXArmyCamp::getHousingCountMax() const {
    const auto* record = getBuildingData(getGrade());
    return record ? record->HousingSize : 0;
}

int KXArmyCamp::getHousingCount() const {
    int used = 0;
    for (int type = 1; type <= kMaxUnitType; ++type) {
        if (m_counts[type] == 0) continue;
        const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type);
        if (record) used += m_counts[type] * record->HousingCost;
    }
    return used;
}

int KXArmyCamp::addUnit(int type, int n) {
    if (!isUnitType(type)) return 0;
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type, 1);
    if (!record) return 0;
    int added = 0;
    while (added < n && getHousingCount() + record->HousingCost <= getHousingCountMax()) {
        addUnitIgnoreCost(type, 1);
        ++added;
    }
    return added;
}

void KXArmyCamp::addUnitIgnoreCost(int type, int n) {
    if (isUnitType(type)) m_counts[type] += n;
}

bool KXArmyCamp::removeUnit(int type) {
    if (!isUnitType(type) || m_counts[type] < 1) return false;
    --m_counts[type];
    return true;
}

void KXArmyCamp::removeAllUnit() {
    for (int& count : m_counts) count = 0;
}
