/*
 * Draws a sprite from two textures, taking the colours from one and the alpha from the other. The
 * factories run an init that sets up the base sprite, retains the mask and then prepares the
 * shader. The program is looked up in the engine's shader cache under one key and shared between
 * masked sprites, while the uniform locations are kept per sprite. draw() looks the program up
 * again, binds the textures to units 0 and 1 and issues the quad itself instead of calling the
 * base class.
 */
#include "shell/KXMaskedSprite.h"

#include "engine/gl/GL.h"
#include "engine/gl/ShaderCache.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/TextureCache.h"
#include "shell/KXShaderProgram.h"
#include "shell/KXStringBuffer.h"

namespace {

constexpr std::size_t kNameCapacity = 256;
constexpr const char* kExtension = ".pkm";
constexpr const char* kRgbUniform = "u_texture_rgb";
constexpr const char* kMaskUniform = "u_texture_mask";

constexpr const char* kVertexShader = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The mask's alpha channel replaces the colour texture's, which lets the colours stay in an opaque compressed
// format.
constexpr const char* kFragmentShader = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture_rgb;
uniform sampler2D u_texture_mask;
void main() {
    vec4 texel = texture2D(u_texture_rgb, v_texCoord);
    texel.a = texture2D(u_texture_mask, v_texCoord).a;
    gl_FragColor = v_fragmentColor * texel;
}
)";

engine::GLProgram* buildProgram() {
    return KXShaderProgram::buildTextured(kVertexShader, kFragmentShader, KXMaskedSprite::kShaderKey);
}

template <typename Arg>
KXMaskedSprite* createInitialised(bool (KXMaskedSprite::*init)(Arg*, Arg*), Arg* colour, Arg* mask) {
    auto* sprite = new KXMaskedSprite();
    if (!(sprite->*init)(colour, mask)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

KXMaskedSprite* KXMaskedSprite::create(const std::string& name) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::Texture2D* texture =
        cache->addImage(KXStringBuffer<kNameCapacity>("%s%s", name.c_str(), kExtension).c_str());
    engine::Texture2D* mask =
        cache->addImage(KXStringBuffer<kNameCapacity>("%s_mask%s", name.c_str(), kExtension).c_str());
    if (!texture || !mask) {
        return nullptr;
    }
    return create(texture, mask);
}

KXMaskedSprite* KXMaskedSprite::create(engine::SpriteFrame* frame, engine::SpriteFrame* maskFrame) {
    return createInitialised(&KXMaskedSprite::initWithFrames, frame, maskFrame);
}

KXMaskedSprite* KXMaskedSprite::create(engine::Texture2D* texture, engine::Texture2D* maskTexture) {
    return createInitialised(&KXMaskedSprite::initWithTextures, texture, maskTexture);
}

KXMaskedSprite::~KXMaskedSprite() {
    engine::safeRelease(m_maskTexture);
}

bool KXMaskedSprite::initWithTextures(engine::Texture2D* texture, engine::Texture2D* maskTexture) {
    if (!initWithTexture(texture)) {
        return false;
    }
    setMaskTexture(maskTexture);
    setupShader();
    return true;
}

bool KXMaskedSprite::initWithFrames(engine::SpriteFrame* frame, engine::SpriteFrame* maskFrame) {
    if (!initWithSpriteFrame(frame)) {
        return false;
    }
    setMaskTexture(maskFrame ? maskFrame->getTexture() : nullptr);
    setupShader();
    return true;
}

void KXMaskedSprite::setMaskTexture(engine::Texture2D* texture) {
    // The reference taken here keeps the mask alive even if the texture cache lets go of it; the
    // destructor gives it back.
    engine::assignRetained(m_maskTexture, texture);
}

void KXMaskedSprite::setupShader() {
    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(kShaderKey);
    if (!program) {
        program = buildProgram();
    }
    // A failed build does not fail the init: the sprite exists, but draw() returns early as long
    // as no program is found under the key.
    if (!program) {
        return;
    }
    setShaderProgram(program);
    m_rgbLocation = program->getUniformLocationForName(kRgbUniform);
    m_maskLocation = program->getUniformLocationForName(kMaskUniform);
}

void KXMaskedSprite::draw() {
    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(kShaderKey);
    if (!program) {
        return;
    }
    namespace gl = engine::gl;
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosColorTex);
    program->use();
    program->setUniformsForBuiltins();
    gl::blendFunc(getBlendFunc().src, getBlendFunc().dst);

    // A sampler uniform takes the number of the texture unit, not the texture's GL name, hence the
    // 0 here and the 1 for the mask. A missing texture binds name 0, so that nothing from an
    // earlier draw stays on the unit.
    gl::bindTexture2DN(0, getTexture() ? getTexture()->getName() : 0);
    program->setUniformLocationWith1i(m_rgbLocation, 0);
    gl::bindTexture2DN(1, m_maskTexture ? m_maskTexture->getName() : 0);
    program->setUniformLocationWith1i(m_maskLocation, 1);

    const engine::V3F_C4B_T2F_Quad& quad = getQuad();
    constexpr int kStride = sizeof(engine::V3F_C4B_T2F);
    // The three pointers start at the tl vertex and step by a whole vertex, so the strip reads
    // four vertices in memory order from there. The colour bytes are normalised from 0..255 to
    // 0..1, the range the fragment shader multiplies with.
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 3, gl::kFloat, false, kStride, &quad.tl.vertices);
    gl::vertexAttribPointer(gl::kVertexAttribColor, 4, gl::kUnsignedByte, true, kStride, &quad.tl.colors);
    gl::vertexAttribPointer(gl::kVertexAttribTexCoords, 2, gl::kFloat, false, kStride, &quad.tl.texCoords);
    gl::drawArrays(gl::kTriangleStrip, 0, 4);
    // The mask was bound on unit 1; going back to unit 0 keeps later binds that rely on the active
    // unit from landing there.
    gl::activeTexture(gl::kTexture0);
}
