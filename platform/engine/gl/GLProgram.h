#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A shader program without a GPU. Sources are kept, never compiled: "compiling" succeeds for any non-empty
// source, and the uniforms a program has are the ones its sources declare ("uniform <type> <name>;"). Every
// value set on a uniform is kept, so tests read what a draw would have used.
//
// The built-in uniforms the engine sets for every program that declares them (setUniformsForBuiltins):
//   uniform mat4 u_MVPMatrix;   model-view-projection of the node being drawn
//   uniform sampler2D u_texture; texture unit 0
// Attribute names and their slots: "a_position" 0, "a_color" 1, "a_texCoord" 2.
class GLProgram : public Ref {
public:
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    static constexpr const char* kUniformMVPMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformSampler = "u_texture";

    GLProgram();
    ~GLProgram() override;

    // False when a source is empty or compile failure is forced.
    bool initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource);
    void addAttribute(const std::string& name, unsigned int index);
    // False when link failure is forced or the program did not compile.
    bool link();
    // Looks up the built-in uniforms' locations (after link).
    void updateUniforms();
    void use();
    void setUniformsForBuiltins();

    // -1 for a name the sources do not declare, or before link.
    int getUniformLocationForName(const std::string& name) const;
    void setUniformLocationWith1i(int location, int value);
    void setUniformLocationWith1f(int location, float value);
    void setUniformLocationWith2f(int location, float a, float b);
    void setUniformLocationWith4f(int location, float a, float b, float c, float d);
    void setUniformLocationWith4fv(int location, const float* values, unsigned int count);
    void setUniformLocationWithMatrix4fv(int location, const float* values, unsigned int count);

    unsigned int getProgram() const { return m_program; }
    bool isLinked() const { return m_linked; }
    const std::string& vertexSource() const { return m_vertexSource; }
    const std::string& fragmentSource() const { return m_fragmentSource; }
    const std::map<std::string, unsigned int>& attributes() const { return m_attributes; }
    // The last values set on a uniform (empty when never set).
    std::vector<float> uniformValues(const std::string& name) const;
    const std::vector<std::string>& uniformNames() const { return m_uniformNames; }

    // Test hooks: from now on every compile or link fails, until switched off.
    static void setCompileFailure(bool failing);
    static void setLinkFailure(bool failing);

private:
    // Reuses the location's storage: a frame's uniforms allocate nothing once each was set once.
    void setUniform(int location, std::initializer_list<float> values, const char* kind);
    void setUniform(int location, const float* values, std::size_t count, const char* kind);

    unsigned int m_program;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    bool m_compiled = false;
    bool m_linked = false;
    std::map<std::string, unsigned int> m_attributes;
    std::vector<std::string> m_uniformNames;  // index = location
    std::map<int, std::vector<float>> m_uniformValues;
};

}  // namespace engine
