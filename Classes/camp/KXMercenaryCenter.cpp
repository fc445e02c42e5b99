#include "camp/KXMercenaryCenter.h"

#include "core/KXUserStatus.h"

int KXMercenaryCenter::getHousingSizeMax() const {
    const auto* record = getBuildingData(getGrade());
    return record ? record->HousingSize : 0;
}

bool KXMercenaryCenter::hasEnoughSpaceForUnit(int type) const {
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type);
    return record && m_queueHousing + record->HousingCost <= getHousingSizeMax();
}

bool KXMercenaryCenter::isSatisfyTrainingCenterLevel(int type) const {
    const auto* record = KXGameParameter::sharedParameter()->getCharacterData(type);
    return record && getGrade() >= record->TrainingLevel;
}

bool KXMercenaryCenter::isAbleTraining(int type) const {
    return hasEnoughSpaceForUnit(type) && KXUserStatus::sharedStatus()->isValidCharacter(type) &&
           isSatisfyTrainingCenterLevel(type);
}

bool KXMercenaryCenter::submitTraining(int type) {
    if (!isAbleTraining(type)) return false;
    m_queueHousing += KXGameParameter::sharedParameter()->getCharacterData(type)->HousingCost;
    return true;
}
