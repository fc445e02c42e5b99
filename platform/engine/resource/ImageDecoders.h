#pragma once

#include <cstddef>

namespace engine {
namespace imagecodec {

// Each decodes the whole image and discards the pixels; false on any error, never a crash or an abort.
bool decodePng(const unsigned char* data, std::size_t length, int& width, int& height);
bool decodeJpeg(const unsigned char* data, std::size_t length, int& width, int& height);
bool decodeWebP(const unsigned char* data, std::size_t length, int& width, int& height);

// Larger images are refused before any pixel memory is taken: no phone texture is bigger.
constexpr int kMaxDecodedSide = 8192;

}  // namespace imagecodec
}  // namespace engine
