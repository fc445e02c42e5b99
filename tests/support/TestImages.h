#pragma once

#include <string>

// Tiny real image files, made at test time with the codec libraries.
namespace testimages {

std::string png(int width, int height, bool interlaced = false);
std::string jpeg(int width, int height);
std::string webp(int width, int height, bool lossless);
// ETC1 in its container: a 16-byte header and one 8-byte block per 4 x 4 pixels of the padded size.
std::string pkm(int width, int height);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testimages
