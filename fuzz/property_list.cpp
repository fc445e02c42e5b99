// Property lists of sprite sheets and animations, and the geometry texts inside them.
#include "FuzzSupport.h"
#include "engine/resource/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    engine::AutoreleasePool pool;
    const std::string xml = fuzzsupport::text(data, size);
    engine::PropertyList::parse(xml);
    engine::PropertyList::pointFromString(xml);
    engine::PropertyList::sizeFromString(xml);
    engine::PropertyList::rectFromString(xml);
    return 0;
}
