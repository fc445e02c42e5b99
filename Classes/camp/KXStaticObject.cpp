#include "camp/KXStaticObject.h"

const KXGameParameter::BuildingData* KXStaticObject::getBuildingData(int grade) const {
    return KXGameParameter::sharedParameter()->getBuildingData(getType(), grade);
}

KXTimeStamp KXStaticObject::calcFinishBuilding(int type, int grade) const {
    const auto* record = KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    return m_tileData.time + (record ? record->getBuildingTime() : 0);
}
