// The compressed table of localised texts, read through the search path like a downloaded copy would be.
#include "FuzzSupport.h"
#include "core/KXLocalizedString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::writeScratchFile(KXLocalizedString::kTableFile, fuzzsupport::text(data, size));
    KXLocalizedString::onChangeLocale();
    KXLocalizedString::get("UI_NET_ERROR_TITLE");
    KXLocalizedString::hasLocalizeKey("UI_ASSET_DOWNLOADING");
    return 0;
}
