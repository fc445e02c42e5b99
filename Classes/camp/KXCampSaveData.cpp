/*
 * Accepts a load whenever both pointers are set, reading neither.
 */
#include "camp/KXCampSaveData.h"

#include "camp/KXBaseCampMap.h"

bool loadCampSaveData(KXBaseCampMap* map, engine::Dictionary* answer) {
    return map && answer;
}

void prepareCampMapScale(KXBaseCampMap*) {}
