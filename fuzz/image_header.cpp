// Image headers, which give every texture its size without decoding pixels.
#include "FuzzSupport.h"
#include "engine/resource/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    engine::ImageFormat format = engine::Image::detectFormat(data, size);
    int width = 0;
    int height = 0;
    engine::Image::readHeader(data, size, format, width, height);
    return 0;
}
