#pragma once

#include "camp/KXBuildingStatus.h"
#include "camp/KXStaticObject.h"

// The hit-point row every building's panels show: this grade and the highest; the upgrade panel adds the next.
inline void addHitpointRow(KXBuildingStatus& rows, const KXStaticObject& building, bool forNextGrade) {
    const KXGameParameter::BuildingData* current = building.getBuildingData(building.getGrade());
    const KXGameParameter::BuildingData* highest = building.getBuildingDataMax();
    const KXGameParameter::BuildingData* next = building.getBuildingData(building.getGrade() + 1);
    rows.addStatus(KXBuildingStatus::kHitpoint, current ? current->Hp : 0, highest ? highest->Hp : 0,
                   forNextGrade && next ? next->Hp : 0);
}
