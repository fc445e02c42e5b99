/*
 * Builds frames that carry each measure twice, in pixels and in points, and keep a reference to
 * their texture until destruction. Calls in points are converted to pixels and join the pixel
 * route, which ends in init; init then derives the point values from the texture's own scale.
 */
#include "engine/resource/SpriteFrame.h"

#include "engine/resource/Texture2D.h"

namespace engine {

namespace {
// Pixels per point: a texture 200 pixels and 100 points wide gives 2. One without a size gives 1,
// which avoids a division by zero.
float scaleOf(const Texture2D* texture) {
    Size points = texture->getContentSize();
    return points.width > 0 ? texture->getPixelsWide() / points.width : 1.0f;
}
}  // namespace

SpriteFrame::~SpriteFrame() {
    safeRelease(m_texture);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Point::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                                 const Size& originalSize) {
    // Checked here as well as in init, because scaleOf reads the texture first.
    if (!texture) return nullptr;
    float s = scaleOf(texture);
    return createWithPixels(texture, Rect(rect.origin * s, rect.size * s), rotated, offset * s, originalSize * s);
}

SpriteFrame* SpriteFrame::createWithPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                           const Point& offsetInPixels, const Size& originalSizeInPixels) {
    return createWithInit<SpriteFrame>(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Point& offsetInPixels,
                       const Size& originalSizeInPixels) {
    if (!texture) return false;
    assignRetained(m_texture, texture);
    float s = 1.0f / scaleOf(texture);
    m_rectInPixels = rectInPixels;
    m_rect = Rect(rectInPixels.origin * s, rectInPixels.size * s);
    m_rotated = rotated;
    m_offsetInPixels = offsetInPixels;
    m_offset = offsetInPixels * s;
    m_originalSizeInPixels = originalSizeInPixels;
    m_originalSize = originalSizeInPixels * s;
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture and works its point values out again.
    return createWithPixels(m_texture, m_rectInPixels, m_rotated, m_offsetInPixels, m_originalSizeInPixels);
}

}  // namespace engine
