// The world map's stage list answer as the server could send it, read into the stage set, friends and unlocks.
#include "FuzzSupport.h"
#include "WorldMap/KXStageData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    KXStageSet stages;
    KXStageFriendMap friends;
    KXUnlockMap units;
    KXUnlockMap buildings;
    KXStageDataReader::fromJson(fuzzsupport::text(data, size), stages, friends, units, buildings);
    return 0;
}
