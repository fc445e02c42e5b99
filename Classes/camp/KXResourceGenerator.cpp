#include "camp/KXResourceGenerator.h"

int64_t KXResourceGenerator::calcTimeDiffByCurrentResource(int amount) const {
    const KXGameParameter::BuildingData* record = getBuildingData(getGrade());
    if (!record || record->ProduceResourcePerHour <= 0) return 0;
    const float hours = static_cast<float>(amount) / static_cast<float>(record->ProduceResourcePerHour);
    return static_cast<int64_t>(hours * 3600000.0f);
}

void KXResourceGenerator::resumeTimeEvent(int flag, const KXTimeStamp& stamp) {
    setUpTimeEvent(stamp);
    KXStaticObject::resumeTimeEvent(flag, stamp);
}
