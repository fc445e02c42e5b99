#pragma once

#include <map>
#include <string>

#include "engine/gl/GLProgram.h"

namespace engine {

// Programs by key. The engine's own programs are there from the start:
//   "ShaderPositionColor"                 position + colour attributes (primitives)
//   "ShaderPositionTextureColor"          position + colour + texture coordinate (the sprite default)
//   "ShaderPositionTexture"               position + texture coordinate
//   "ShaderPosition_uColor"               position, colour from the uniform "u_color" (vec4)
//   "ShaderPositionTextureColorAlphaTest" as the sprite default, discarding below "u_alpha_value" (clipping)
//   "ShaderPositionTextureColorGray"      as the sprite default, the colour replaced by its luminance
//                                         (0.2125 R + 0.7154 G + 0.0721 B)
class ShaderCache {
public:
    static constexpr const char* kPositionColor = "ShaderPositionColor";
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionTexture = "ShaderPositionTexture";
    static constexpr const char* kPositionUColor = "ShaderPosition_uColor";
    static constexpr const char* kPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* kPositionTextureColorGray = "ShaderPositionTextureColorGray";

    static ShaderCache* getInstance();
    static void destroyInstance();

    // Null for an unknown key.
    GLProgram* programForKey(const std::string& key) const;
    // Retained; replaces a program of the same key.
    void addProgram(GLProgram* program, const std::string& key);
    // After the GL context came back: the engine's programs compile and link again (recorded).
    void reloadDefaultShaders();

private:
    ShaderCache();
    ~ShaderCache();
    void loadDefaultShaders();

    std::map<std::string, GLProgram*> m_programs;
};

}  // namespace engine
