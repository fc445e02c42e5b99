// The engine's key-value store file, read at start-up.
#include "FuzzSupport.h"
#include "engine/storage/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::scratchDirectory();
    // An instance left from an earlier run is dropped first, so getInstance below builds a new
    // store after the file is written.
    engine::UserDefault::destroyInstance();
    fuzzsupport::writeScratchFile(engine::UserDefault::kFileName, fuzzsupport::text(data, size));
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Each key is read as all five types, so a value in the file also meets getters of other
    // types.
    for (const char* key : {"bgm_enable", "se_enable", "assetUpdateTime", "pushKeys", "lastChatUpdate"}) {
        store->getBoolForKey(key, true);
        store->getIntegerForKey(key, 7);
        store->getFloatForKey(key, 1.5f);
        store->getDoubleForKey(key, 2.5);
        store->getStringForKey(key, "none");
    }
    return 0;
}
