/*
 * Builds a linked shader program from two sources and leaves its ownership with the shader cache.
 */
#include "shell/KXShaderProgram.h"

#include "engine/gl/GL.h"
#include "engine/gl/ShaderCache.h"

namespace KXShaderProgram {

engine::GLProgram* buildTextured(const char* vertexShader, const char* fragmentShader, const char* key) {
    auto* program = new engine::GLProgram();
    bool built = program->initWithVertexShaderByteArray(vertexShader, fragmentShader);
    if (built) {
        // OpenGL applies attribute slots when linking, so the bindings must come before link().
        program->addAttribute(engine::GLProgram::kAttributeNamePosition, engine::gl::kVertexAttribPosition);
        program->addAttribute(engine::GLProgram::kAttributeNameColor, engine::gl::kVertexAttribColor);
        program->addAttribute(engine::GLProgram::kAttributeNameTexCoord, engine::gl::kVertexAttribTexCoords);
        built = program->link();
    }
    if (!built) {
        program->release();
        return nullptr;
    }
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    engine::ShaderCache::getInstance()->addProgram(program, key);
    // Gives up the reference from new; the cache's own keeps the returned pointer valid.
    program->release();
    return program;
}

}  // namespace KXShaderProgram
