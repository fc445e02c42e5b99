#pragma once

namespace engine {
namespace gl {

// GL object names are small integers from one counter per kind, as a driver hands them out.
unsigned int newTextureName();
void releaseTextureName(unsigned int name);
unsigned int newBufferName();
unsigned int newProgramName();
int liveTextureNames();

}  // namespace gl
}  // namespace engine
