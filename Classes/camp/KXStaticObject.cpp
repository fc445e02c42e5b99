#include "camp/KXStaticObject.h"

#include "shell/NotificationManager.h"

const KXGameParameter::BuildingData* KXStaticObject::getBuildingData(int grade) const {
    return KXGameParameter::sharedParameter()->getBuildingData(getType(), grade);
}

KXTimeStamp KXStaticObject::calcFinishBuilding(int type, int grade) const {
    const auto* record = KXGameParameter::sharedParameter()->getBuildingData(type, grade);
    return m_tileData.time + (record ? record->getBuildingTime() : 0);
}

void KXStaticObject::registerLocalNotification() const {
    const int64_t finish = calcFinishBuilding(getType(), getGrade() + 1).absoluteTime();
    Tovin::NotificationManager::instance()->setBuildEvent(static_cast<int32_t>(finish), getTileID(), getType(),
                                                          getGrade());
}

void KXStaticObject::unRegisterLocalNotification() const {
    Tovin::NotificationManager::instance()->removeBuildEvent(getTileID());
}
