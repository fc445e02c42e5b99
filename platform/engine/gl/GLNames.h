#pragma once

namespace engine {
namespace gl {

// GL object names are small integers from one counter per kind, as a driver hands them out.
unsigned int newTextureName();
void releaseTextureName(unsigned int name);
unsigned int newBufferName();
unsigned int newProgramName();
int liveTextureNames();
// The engine's full reset: numbering starts again. Texture names go back only once no texture holds one, so
// a name is never handed out twice while in use.
void resetNamesForTesting();

}  // namespace gl
}  // namespace engine
