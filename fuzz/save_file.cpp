// The deciphered save file, and every getter over what it held.
#include "FuzzSupport.h"
#include "core/KXSaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::scratchDirectory();
    static KXSaveData* save = KXSaveData::sharedData();
    if (!save->readProperties(fuzzsupport::text(data, size))) return 0;
    // The getters that store a default when their key is absent are left out: they would write a file each run.
    save->hasUUID();
    save->getBridgeUUID();
    save->isEnableSoundEffect();
    save->isEnableMusic();
    save->isEnableNotification();
    save->getLastVersion();
    save->getLastUpdatedTime();
    save->getClearedStage();
    save->getLastTouchMapID();
    save->getNotShownYellPoint();
    save->getShipLevel();
    save->isEnablePvP();
    save->getSpecialPopupShown();
    for (int stage = 0; stage < 32; ++stage) save->isReceiveStageQuestReward(stage);
    save->getStoryFlag(1, 1, 1);
    save->getOnGameTutorial(2);
    return 0;
}
