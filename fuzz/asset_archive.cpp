// Zip archives of the asset download, unpacked as the downloader does into a directory of their own.
#include <system_error>

#include "FuzzSupport.h"
#include "core/KXAssetStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string directory = fuzzsupport::scratchDirectory() + "unpacked/";
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    std::filesystem::create_directories(directory, ignored);
    std::string reason;
    KXAssetStore(directory).unpackArchive(fuzzsupport::text(data, size), reason);
    return 0;
}
