// Layout files, parsed into their document.
#include "FuzzSupport.h"
#include "engine/layout/LayoutDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string error;
    engine::LayoutParser::parse(fuzzsupport::text(data, size), &error);
    return 0;
}
