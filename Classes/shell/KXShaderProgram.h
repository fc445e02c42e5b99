#pragma once

#include "engine/gl/GLProgram.h"

namespace KXShaderProgram {

// Compiles a program for position, colour and texture-coordinate vertices, binds the three attributes to their
// slots, links it and adds it to the shader cache under `key`. Null when compiling or linking fails (the cache
// is left untouched); otherwise the cache holds the only reference.
engine::GLProgram* buildTextured(const char* vertexShader, const char* fragmentShader, const char* key);

}  // namespace KXShaderProgram
