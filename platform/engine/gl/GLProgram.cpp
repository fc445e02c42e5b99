/*
 * Finds a program's uniforms by searching its shader text at link, so a location is just an index
 * into the list of names found. Sources come first, then link, then uniform lookups and sets;
 * until a link has succeeded, lookups give -1 and sets are dropped. The typed setters end in one
 * function that records the call while recording is on and stores the values as floats. The two
 * forced-failure flags are shared by all programs.
 */
#include "engine/gl/GLProgram.h"

#include <algorithm>
#include <array>
#include <regex>

#include "engine/gl/GL.h"
#include "engine/gl/GLNames.h"
#include "engine/node/DrawLog.h"

namespace engine {

namespace {

bool s_compileFails = false;
bool s_linkFails = false;

void collectUniforms(const std::string& source, std::vector<std::string>& names) {
    // The precision word is optional and not captured: "uniform lowp sampler2D u_texture" yields
    // "u_texture". Being static, the pattern is compiled once.
    static const std::regex declaration(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?\w+\s+(\w+))");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator();
         ++it) {
        std::string name = (*it)[1];
        // A uniform declared in both shaders is one uniform with one location, so the second find
        // is skipped.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
}

// Column-major 4 x 4 of a 2D affine transform.
std::array<float, 16> matrixOf(const AffineTransform& t) {
    // Each group of four is a column, so x becomes a*x + c*y + tx and y becomes b*x + d*y + ty,
    // while z passes unchanged.
    return {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
}

}  // namespace

GLProgram::GLProgram() : m_program(gl::newProgramName()) {}

GLProgram::~GLProgram() = default;

bool GLProgram::initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource) {
    m_vertexSource = vertexSource ? vertexSource : "";
    m_fragmentSource = fragmentSource ? fragmentSource : "";
    // A null source was stored as an empty string above, so it fails here like an empty one.
    m_compiled = !s_compileFails && !m_vertexSource.empty() && !m_fragmentSource.empty();
    if (gl::recording()) {
        gl::record(std::string("compileProgram ") + std::to_string(m_program) + (m_compiled ? " ok" : " failed"));
    }
    return m_compiled;
}

void GLProgram::addAttribute(const std::string& name, unsigned int index) {
    m_attributes[name] = index;
}

bool GLProgram::link() {
    m_linked = m_compiled && !s_linkFails;
    // Cleared even when the link then fails, so a failed relink leaves no locations from the
    // earlier one.
    m_uniformNames.clear();
    if (m_linked) {
        // Vertex uniforms are numbered first: with u_MVPMatrix in the vertex source and u_texture
        // in the fragment source, the locations are 0 and 1.
        collectUniforms(m_vertexSource, m_uniformNames);
        collectUniforms(m_fragmentSource, m_uniformNames);
    }
    if (gl::recording()) {
        gl::record(std::string("linkProgram ") + std::to_string(m_program) + (m_linked ? " ok" : " failed"));
    }
    return m_linked;
}

void GLProgram::updateUniforms() {
    int sampler = getUniformLocationForName(kUniformSampler);
    if (sampler >= 0) setUniformLocationWith1i(sampler, 0);
}

void GLProgram::use() {
    gl::useProgram(m_program);
}

void GLProgram::setUniformsForBuiltins() {
    int mvp = getUniformLocationForName(kUniformMVPMatrix);
    // The temporary matrix lives until the end of this statement, which is enough because
    // setUniform copies the 16 floats.
    if (mvp >= 0) setUniformLocationWithMatrix4fv(mvp, matrixOf(ModelViewStack::top()).data(), 1);
}

int GLProgram::getUniformLocationForName(const std::string& name) const {
    auto it = std::find(m_uniformNames.begin(), m_uniformNames.end(), name);
    return it == m_uniformNames.end() ? -1 : static_cast<int>(it - m_uniformNames.begin());
}

void GLProgram::setUniform(int location, std::initializer_list<float> values, const char* kind) {
    setUniform(location, values.begin(), values.size(), kind);
}

void GLProgram::setUniform(int location, const float* values, std::size_t count, const char* kind) {
    // Locations outside the list are ignored without a record, so a setter may be given the -1 of
    // an undeclared name, as in GL.
    if (location < 0 || location >= static_cast<int>(m_uniformNames.size())) return;
    if (gl::recording()) {
        std::string call = std::string("uniform") + kind + " " + m_uniformNames[location];
        // Integers are recorded as floats too: setting the sampler to 0 gives "uniform1i u_texture
        // 0.000000".
        for (std::size_t i = 0; i < count; ++i) call += " " + std::to_string(values[i]);
        gl::record(call);
    }
    m_uniformValues[location].assign(values, values + count);
}

void GLProgram::setUniformLocationWith1i(int location, int value) {
    setUniform(location, {static_cast<float>(value)}, "1i");
}

void GLProgram::setUniformLocationWith1f(int location, float value) {
    setUniform(location, {value}, "1f");
}

void GLProgram::setUniformLocationWith2f(int location, float a, float b) {
    setUniform(location, {a, b}, "2f");
}

void GLProgram::setUniformLocationWith4f(int location, float a, float b, float c, float d) {
    setUniform(location, {a, b, c, d}, "4f");
}

void GLProgram::setUniformLocationWith4fv(int location, const float* values, unsigned int count) {
    // The count is in vectors, not floats: 2 stores 8 values.
    if (values) setUniform(location, values, 4 * static_cast<std::size_t>(count), "4fv");
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* values, unsigned int count) {
    if (values) setUniform(location, values, 16 * static_cast<std::size_t>(count), "Matrix4fv");
}

std::vector<float> GLProgram::uniformValues(const std::string& name) const {
    // An unknown name looks up -1, a key setUniform never stores, so it ends in the empty result.
    auto it = m_uniformValues.find(getUniformLocationForName(name));
    return it == m_uniformValues.end() ? std::vector<float>() : it->second;
}

void GLProgram::setCompileFailure(bool failing) {
    s_compileFails = failing;
}

void GLProgram::setLinkFailure(bool failing) {
    s_linkFails = failing;
}

}  // namespace engine
