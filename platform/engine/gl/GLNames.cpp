/*
 * Numbers GL objects by counting up; releasing a texture lowers the live count, but its name comes
 * round again only after a reset finds that count at 0.
 */
#include "engine/gl/GLNames.h"

namespace engine {
namespace gl {

namespace {
unsigned int s_lastTexture = 0;
unsigned int s_lastBuffer = 0;
unsigned int s_lastProgram = 0;
int s_liveTextures = 0;
}  // namespace

unsigned int newTextureName() {
    ++s_liveTextures;
    // Incrementing first makes 1 the first name, as 0 means no texture in GL.
    return ++s_lastTexture;
}

void releaseTextureName(unsigned int) {
    --s_liveTextures;
}

unsigned int newBufferName() {
    return ++s_lastBuffer;
}

unsigned int newProgramName() {
    return ++s_lastProgram;
}

int liveTextureNames() {
    return s_liveTextures;
}

void resetNamesForTesting() {
    if (s_liveTextures == 0) s_lastTexture = 0;
    s_lastBuffer = 0;
    s_lastProgram = 0;
}

}  // namespace gl
}  // namespace engine
