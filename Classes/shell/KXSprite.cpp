/*
 * Draws a sprite's quad from a GL buffer once updateVBO has made one, and by the plain Sprite path
 * until then. The buffer's handle doubles as the switch: zero means there is none, and draw,
 * nodeToParentTransform and deleteVBO all go by it. After deleteVBO the sprite draws the plain way
 * again.
 */
#include "shell/KXSprite.h"

#include "engine/gl/GL.h"
#include "engine/gl/GLProgram.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXUtil.h"

using namespace engine;

KXSprite* KXSprite::create(const std::string& name) {
    auto* sprite = new KXSprite();
    if (KXUtil::replaceSprite(name.c_str(), sprite)) return static_cast<KXSprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

KXSprite::~KXSprite() {
    deleteVBO();
}

void KXSprite::updateVBO() {
    if (m_vertexBuffer == 0) m_vertexBuffer = gl::genBuffer();
    uploadQuad();
    // Asks Sprite directly, since this class's own override would compare with the old transform
    // and could upload the quad a second time.
    m_uploadedTransform = Sprite::nodeToParentTransform();
}

void KXSprite::deleteVBO() {
    if (m_vertexBuffer == 0) return;
    gl::deleteBuffer(m_vertexBuffer);
    m_vertexBuffer = 0;
}

void KXSprite::uploadQuad() const {
    gl::bindBuffer(gl::kArrayBuffer, m_vertexBuffer);
    gl::bufferData(gl::kArrayBuffer, sizeof m_quad, &m_quad, gl::kStaticDraw);
    // Unbinding matters to code that draws from plain memory, such as KXShatteringSprite: with a
    // buffer bound, GL would take its pointers for offsets.
    gl::bindBuffer(gl::kArrayBuffer, 0);
}

// A moved, scaled or turned sprite uploads its quad again, so the buffer never lags behind what the sprite shows.
AffineTransform KXSprite::nodeToParentTransform() const {
    AffineTransform transform = Sprite::nodeToParentTransform();
    if (m_vertexBuffer != 0 && !(transform == m_uploadedTransform)) {
        uploadQuad();
        m_uploadedTransform = transform;
    }
    return transform;
}

void KXSprite::draw() {
    if (m_vertexBuffer == 0) {
        Sprite::draw();
        return;
    }
    if (!getTexture()) return;
    GLProgram* program = getShaderProgram();
    program->use();
    program->setUniformsForBuiltins();
    gl::blendFunc(getBlendFunc().src, getBlendFunc().dst);
    gl::bindTexture2D(getTexture()->getName());
    gl::bindBuffer(gl::kArrayBuffer, m_vertexBuffer);
    gl::enableVertexAttribs(gl::kVertexAttribFlagPosColorTex);
    constexpr int stride = sizeof(V3F_C4B_T2F);
    // With the buffer bound, the last argument is a byte offset into it, not an address.
    gl::vertexAttribPointer(gl::kVertexAttribPosition, 3, gl::kFloat, false, stride,
                            reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    gl::vertexAttribPointer(gl::kVertexAttribColor, 4, gl::kUnsignedByte, true, stride,
                            reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    gl::vertexAttribPointer(gl::kVertexAttribTexCoords, 2, gl::kFloat, false, stride,
                            reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    gl::drawArrays(gl::kTriangleStrip, 0, 4);
    gl::bindBuffer(gl::kArrayBuffer, 0);
}
