#pragma once

#include <string>

// Small real images, encoded at test time.
namespace imagebytes {

std::string png(int width, int height);
std::string jpeg(int width, int height);

}  // namespace imagebytes
