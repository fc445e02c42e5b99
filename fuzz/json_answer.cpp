// Server answers as every handler reads them.
#include "FuzzSupport.h"
#include "core/KXJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    // One body goes through all three parsers whatever its shape, so each one also meets input
    // shaped for the others.
    const std::string answer = fuzzsupport::text(data, size);
    KXJson::parseJsonToDictionary(answer);
    KXJson::parseJsonToArray(answer);
    KXJson::parseJsonToGuildData(answer);
    return 0;
}
