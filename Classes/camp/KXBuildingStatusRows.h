#pragma once

#include "camp/KXBuildingStatus.h"
#include "camp/KXStaticObject.h"

// The rows the resource, builder, guild and hero buildings give their panels. The information panel shows the
// current value against its maximum; the upgrade panel this grade's value, the highest grade's and the next one's.
namespace KXBuildingStatusRows {

using RecordValue = int (*)(const KXGameParameter::BuildingData&);

inline int valueAt(const KXGameParameter::BuildingData* record, RecordValue value) {
    return record ? value(*record) : 0;
}

// The upgrade panel's row of one record value.
inline void addGradeRow(KXBuildingStatus& status, const KXStaticObject& building, int type, RecordValue value) {
    status.addStatus(type, valueAt(building.getBuildingData(building.getGrade()), value),
                     valueAt(building.getBuildingDataMax(), value),
                     valueAt(building.getBuildingData(building.getGrade() + 1), value));
}

inline int hp(const KXGameParameter::BuildingData& record) {
    return record.Hp;
}

inline void addHitpointRow(KXBuildingStatus& status, const KXStaticObject& building, bool forNextGrade) {
    if (forNextGrade) {
        addGradeRow(status, building, KXBuildingStatus::kHitpoint, hp);
    } else {
        status.addStatus(KXBuildingStatus::kHitpoint, building.getHitpoint(),
                         valueAt(building.getBuildingData(building.getGrade()), hp), 0);
    }
}

}  // namespace KXBuildingStatusRows
