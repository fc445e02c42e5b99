/*
 * Holds quads in a vector whose size is the capacity, with a separate count of how many from the
 * front are drawn. Drawing adds one to the draw call count and, while recording, logs the texture
 * name and quad count.
 */
#include "engine/node/TextureAtlas.h"

#include <algorithm>

#include "engine/gl/GL.h"
#include "engine/resource/Texture2D.h"

namespace engine {

TextureAtlas::~TextureAtlas() {
    safeRelease(m_texture);
}

TextureAtlas* TextureAtlas::create(Texture2D* texture, unsigned int capacity) {
    return createWithInit<TextureAtlas>(texture, capacity);
}

bool TextureAtlas::init(Texture2D* texture, unsigned int capacity) {
    if (!texture) return false;
    assignRetained(m_texture, texture);
    m_quads.assign(std::max(capacity, 1u), V3F_C4B_T2F_Quad{});
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (texture) assignRetained(m_texture, texture);
}

// An index past the capacity is dropped silently, so callers must grow the atlas first.
void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, unsigned int index) {
    if (index >= m_quads.size()) return;
    m_quads[index] = quad;
    ++m_quadWrites;
    // The count only rises here: writing index 5 with a total of 3 makes it 6, and slots 3 and 4
    // are drawn with whatever they hold.
    m_totalQuads = std::max(m_totalQuads, index + 1);
}

void TextureAtlas::setTotalQuads(unsigned int total) {
    m_totalQuads = std::min(total, getCapacity());
}

bool TextureAtlas::resizeCapacity(unsigned int capacity) {
    if (capacity == 0) return false;
    m_quads.resize(capacity);
    m_totalQuads = std::min(m_totalQuads, capacity);
    return true;
}

void TextureAtlas::drawQuads() {
    if (m_totalQuads == 0) return;
    gl::countDrawCall();
    if (gl::recording()) {
        gl::record("drawQuads texture=" + std::to_string(m_texture->getName()) + " " + std::to_string(m_totalQuads));
    }
}

}  // namespace engine
