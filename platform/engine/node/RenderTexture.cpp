/*
 * Redirects drawing into a private log and lets a sprite stand for the result. begin() pushes that
 * log and an identity model-view, end() pops both, and m_drawing makes a repeated call of either
 * do nothing. The sprite and its texture are made once at initialisation, and begin() reads the
 * texture's size while GL calls are recorded, so a target must be initialised before it is used.
 */
#include "engine/node/RenderTexture.h"

#include <cstdio>
#include <string>

#include "engine/gl/GL.h"
#include "engine/node/Sprite.h"

namespace engine {

namespace {
bool s_creationFails = false;

std::string number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return create(width, height, PixelFormat::RGBA8888);
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format) {
    auto* target = new RenderTexture();
    if (target->initWithWidthAndHeight(width, height, format)) {
        return static_cast<RenderTexture*>(target->autorelease());
    }
    delete target;
    return nullptr;
}

RenderTexture::~RenderTexture() {
    // The log stack was given a pointer to m_log, so a target destroyed while drawing must pop it
    // before the member goes away.
    if (m_drawing) end();
    safeRelease(m_sprite);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format) {
    // An existing sprite means the target is already initialised; a second call fails and changes
    // nothing.
    if (s_creationFails || m_sprite) return false;
    auto* texture = new Texture2D();
    bool made = texture->initWithSize(width, height, format);
    if (made) {
        m_sprite = Sprite::createWithTexture(texture);
        m_sprite->retain();
        setContentSize(texture->getContentSize());
    }
    // On success the sprite holds its own reference to the texture, so this gives up only the
    // creator's.
    texture->release();
    return made;
}

void RenderTexture::begin() {
    if (m_drawing) return;
    m_drawing = true;
    DrawLog::push(&m_log);
    // What is visited now lands in the target's own pixel space, whatever was being drawn around it.
    ModelViewStack::push();
    ModelViewStack::loadIdentity();
    if (!gl::recording()) return;
    gl::record("begin " + std::to_string(m_sprite->getTexture()->getPixelsWide()) + " x " +
               std::to_string(m_sprite->getTexture()->getPixelsHigh()));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Acts on the target's own log, so it works outside begin() and end() too.
    m_log.clear();
    if (DrawLog::isEnabled()) {
        m_log.addCall("clear " + number(r) + " " + number(g) + " " + number(b) + " " + number(a));
    }
}

void RenderTexture::end() {
    if (!m_drawing) return;
    if (gl::recording()) gl::record("end");
    ModelViewStack::pop();
    DrawLog::pop();
    m_drawing = false;
}

void RenderTexture::visit() {
    if (!isVisible()) return;
    ModelViewStack::push();
    transform();
    drawSelf();
    m_sprite->visit();
    ModelViewStack::pop();
}

void RenderTexture::setCreationFailure(bool failing) {
    s_creationFails = failing;
}

}  // namespace engine
