// The asset list answer and the pending list file, which share one reader, and the names they carry.
#include "FuzzSupport.h"
#include "core/KXAssetURLList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::scratchDirectory();
    static KXAssetURLList list;
    list.readAssetData(fuzzsupport::text(data, size));
    KXAssetURLList::isSafeName(fuzzsupport::text(data, size));
    return 0;
}
