/*
 * Draws a sprite through a shader that averages nine neighbouring samples along a row. Each create
 * call runs the matching sprite set-up and then finishInit, which derives the sample spacing from
 * the texture and attaches the shader program. The program is shared through the cache while the
 * spacing belongs to each sprite, so draw hands the spacing over every time before the sprite is
 * drawn.
 */
#include "shell/KXGaussianSprite.h"

#include "engine/gl/GL.h"
#include "engine/gl/ShaderCache.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXShaderProgram.h"

namespace {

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

// Horizontal only: the result screen blurs its background by drawing through this program several times, and
// the kernel sums to 0.98 so every pass darkens slightly, which the screen's look relies on.
constexpr const char* kFragmentShader = R"(
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec2 u_invSize;
void main() {
    vec4 sum = vec4(0.0);
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(-4.0, 0.0)) * 0.05;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(-3.0, 0.0)) * 0.09;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(-2.0, 0.0)) * 0.12;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(-1.0, 0.0)) * 0.15;
    sum += texture2D(u_texture, v_texCoord) * 0.16;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(1.0, 0.0)) * 0.15;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(2.0, 0.0)) * 0.12;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(3.0, 0.0)) * 0.09;
    sum += texture2D(u_texture, v_texCoord + u_invSize * vec2(4.0, 0.0)) * 0.05;
    gl_FragColor = sum * v_fragmentColor;
}
)";

engine::GLProgram* buildProgram() {
    return KXShaderProgram::buildTextured(kVertexShader, kFragmentShader, KXGaussianSprite::kShaderKey);
}

// The shader multiplies its sample offsets by this value. A width of 512 gives 1/512, so the
// outermost samples lie four pixels away. A length of 0 gives 0 instead of a division by zero, and
// all nine samples then fall on the same spot.
float inverse(float length) {
    return length == 0.0f ? 0.0f : 1.0f / length;
}

// Shared by the create calls: the callable does the set-up, and a sprite that fails it is deleted
// and reported as null. On success the autorelease pool holds the reference, so a caller has to
// retain the sprite or add it to a parent to keep it.
template <typename Init>
KXGaussianSprite* createInitialised(Init init) {
    auto* sprite = new KXGaussianSprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

KXGaussianSprite* KXGaussianSprite::create(const std::string& fileName) {
    // The comma expression runs finishInit only after the set-up has succeeded, and then yields
    // true whatever finishInit did.
    return createInitialised([&](KXGaussianSprite* s) { return s->initWithFile(fileName) && (s->finishInit(), true); });
}

KXGaussianSprite* KXGaussianSprite::create(engine::SpriteFrame* spriteFrame) {
    return createInitialised(
        [&](KXGaussianSprite* s) { return s->initWithSpriteFrame(spriteFrame) && (s->finishInit(), true); });
}

KXGaussianSprite* KXGaussianSprite::create(engine::Texture2D* texture) {
    return createInitialised(
        [&](KXGaussianSprite* s) { return s->initWithTexture(texture) && (s->finishInit(), true); });
}

KXGaussianSprite* KXGaussianSprite::create(engine::Texture2D* texture, const engine::Rect& rect) {
    return createInitialised(
        [&](KXGaussianSprite* s) { return s->initWithTexture(texture, rect) && (s->finishInit(), true); });
}

void KXGaussianSprite::finishInit() {
    if (getTexture()) {
        // Taken in pixels, so that one step in the shader is a pixel and not a scaled unit.
        setTextureSize(getTexture()->getContentSizeInPixels());
    }
    setGaussianShader();
}

// The spacing need not match the texture: giving 256 for a texture 512 wide doubles the reach, to
// eight pixels on each side.
void KXGaussianSprite::setTextureSize(float width, float height) {
    m_invWidth = inverse(width);
    m_invHeight = inverse(height);
}

void KXGaussianSprite::setTextureSize(const engine::Size& size) {
    setTextureSize(size.width, size.height);
}

void KXGaussianSprite::setGaussianShader() {
    if (getTexture()) {
        // Smooth filtering lets samples that fall between two pixels blend them instead of jumping
        // to the nearest.
        getTexture()->setAntiAliasTexParameters();
    }
    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(kShaderKey);
    // The program is built only when the cache has none under the key. If building fails too, the
    // sprite keeps the program it already had.
    if (!program) {
        program = buildProgram();
    }
    if (program) {
        setShaderProgram(program);
    }
}

void KXGaussianSprite::draw() {
    engine::GLProgram* program = getShaderProgram();
    if (program) {
        // Uniforms are written to the program in use, so use has to come first. Another sprite
        // with the same program may have left its own spacing there, which is why it is written on
        // each draw. The height goes along as well, though the kernel's vertical offsets are all
        // 0.
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith2f(program->getUniformLocationForName(kInvSizeUniform), m_invWidth, m_invHeight);
    }
    engine::Sprite::draw();
}
