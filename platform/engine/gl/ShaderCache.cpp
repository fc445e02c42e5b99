/*
 * Keeps GL programs in a map that holds one reference to each. Creating the single instance builds
 * the default programs from a fixed table, so the first getInstance call does that work. After a
 * lost context the same table is run again over the program objects already in the map, so
 * pointers to them stay valid. Both paths share build(), which fixes the order of compile,
 * attributes, link and uniforms.
 */
#include "engine/gl/ShaderCache.h"

#include "engine/gl/GL.h"

namespace engine {

namespace {

ShaderCache* s_instance = nullptr;

// One row of the default table. Position is bound for each program; the two flags add the colour
// and texture coordinate attributes.
struct DefaultProgram {
    const char* key;
    const char* vertex;
    const char* fragment;
    bool color;
    bool texture;
};

// The flags must agree with the attributes the vertex source declares. The u_color program has
// both false because its colour is a uniform. The alpha test looks at the texture's alpha before
// the vertex colour is applied, and its <= means a threshold of 0 still discards fully transparent
// texels. The grey weights add up to 1, so white stays white while pure red becomes 0.2125.
const DefaultProgram kDefaults[] = {
    {ShaderCache::kPositionColor,
     "attribute vec4 a_position; attribute vec4 a_color; uniform mat4 u_MVPMatrix; varying vec4 v_color;"
     " void main() { gl_Position = u_MVPMatrix * a_position; v_color = a_color; }",
     "varying vec4 v_color; void main() { gl_FragColor = v_color; }", true, false},
    {ShaderCache::kPositionTextureColor,
     "attribute vec4 a_position; attribute vec4 a_color; attribute vec2 a_texCoord; uniform mat4 u_MVPMatrix;"
     " varying vec4 v_color; varying vec2 v_texCoord;"
     " void main() { gl_Position = u_MVPMatrix * a_position; v_color = a_color; v_texCoord = a_texCoord; }",
     "varying vec4 v_color; varying vec2 v_texCoord; uniform sampler2D u_texture;"
     " void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }",
     true, true},
    {ShaderCache::kPositionTexture,
     "attribute vec4 a_position; attribute vec2 a_texCoord; uniform mat4 u_MVPMatrix; varying vec2 v_texCoord;"
     " void main() { gl_Position = u_MVPMatrix * a_position; v_texCoord = a_texCoord; }",
     "varying vec2 v_texCoord; uniform sampler2D u_texture;"
     " void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }",
     false, true},
    {ShaderCache::kPositionUColor,
     "attribute vec4 a_position; uniform mat4 u_MVPMatrix; uniform vec4 u_color; varying vec4 v_color;"
     " void main() { gl_Position = u_MVPMatrix * a_position; v_color = u_color; }",
     "varying vec4 v_color; void main() { gl_FragColor = v_color; }", false, false},
    {ShaderCache::kPositionTextureColorAlphaTest,
     "attribute vec4 a_position; attribute vec4 a_color; attribute vec2 a_texCoord; uniform mat4 u_MVPMatrix;"
     " varying vec4 v_color; varying vec2 v_texCoord;"
     " void main() { gl_Position = u_MVPMatrix * a_position; v_color = a_color; v_texCoord = a_texCoord; }",
     "varying vec4 v_color; varying vec2 v_texCoord; uniform sampler2D u_texture; uniform float u_alpha_value;"
     " void main() { vec4 c = texture2D(u_texture, v_texCoord); if (c.a <= u_alpha_value) discard;"
     " gl_FragColor = c * v_color; }",
     true, true},
    {ShaderCache::kPositionTextureColorGray,
     "attribute vec4 a_position; attribute vec4 a_color; attribute vec2 a_texCoord; uniform mat4 u_MVPMatrix;"
     " varying vec4 v_color; varying vec2 v_texCoord;"
     " void main() { gl_Position = u_MVPMatrix * a_position; v_color = a_color; v_texCoord = a_texCoord; }",
     "varying vec4 v_color; varying vec2 v_texCoord; uniform sampler2D u_texture;"
     " void main() { vec4 c = v_color * texture2D(u_texture, v_texCoord);"
     " float grey = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721)); gl_FragColor = vec4(grey, grey, grey, c.a); }",
     true, true},
};

// Works on a new program and on one being rebuilt. Attributes are added before link because GL
// applies attribute slots at link time, and updateUniforms comes after it because locations do not
// exist earlier.
bool build(GLProgram& program, const DefaultProgram& definition) {
    if (!program.initWithVertexShaderByteArray(definition.vertex, definition.fragment)) return false;
    program.addAttribute(GLProgram::kAttributeNamePosition, gl::kVertexAttribPosition);
    if (definition.color) program.addAttribute(GLProgram::kAttributeNameColor, gl::kVertexAttribColor);
    if (definition.texture) program.addAttribute(GLProgram::kAttributeNameTexCoord, gl::kVertexAttribTexCoords);
    if (!program.link()) return false;
    program.updateUniforms();
    return true;
}

}  // namespace

ShaderCache* ShaderCache::getInstance() {
    if (!s_instance) s_instance = new ShaderCache();
    return s_instance;
}

void ShaderCache::destroyInstance() {
    delete s_instance;
    // Nulled so that the next getInstance makes a fresh cache instead of returning the deleted
    // one.
    s_instance = nullptr;
}

ShaderCache::ShaderCache() {
    loadDefaultShaders();
}

ShaderCache::~ShaderCache() {
    // Gives back the map's reference only; a program retained elsewhere lives on.
    for (auto& entry : m_programs) entry.second->release();
}

void ShaderCache::loadDefaultShaders() {
    for (const DefaultProgram& definition : kDefaults) {
        auto* program = new GLProgram();
        // The result is not looked at: a program that fails to build is still cached, so
        // programForKey finds it and isLinked() tells its state.
        build(*program, definition);
        addProgram(program, definition.key);
        // addProgram took the map's own reference, so the one from creation is dropped and the map
        // is left as owner.
        program->release();
    }
}

void ShaderCache::reloadDefaultShaders() {
    gl::record("reloadDefaultShaders");
    for (const DefaultProgram& definition : kDefaults) {
        // Rebuilds whatever program the key holds, in place. Programs added under keys outside the
        // table are not rebuilt here.
        if (GLProgram* program = programForKey(definition.key)) build(*program, definition);
    }
}

GLProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Retained before the old entry is released: if the same program is added again under its key,
    // releasing first could destroy it.
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        m_programs.emplace(key, program);
    }
}

}  // namespace engine
