#include "camp/KXLab.h"

bool KXLab::beginResearch(int type) {
    if (hasFlag(kFlagBuilding)) return false;
    m_researchType = type;
    setFlag(kFlagTraining);
    setUpTimeEvent();
    updateTimeLabel();
    return true;
}
