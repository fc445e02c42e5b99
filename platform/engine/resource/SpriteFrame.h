#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// A rectangle of a texture with the trimming of the sheet tool: the frame's offset from the centre of the
// untrimmed image and the untrimmed size. Rects are kept in pixels and in points.
class SpriteFrame : public Ref {
public:
    ~SpriteFrame() override;
    // The rect is in points; null without a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Point& offset,
                               const Size& originalSize);
    // All in pixels.
    static SpriteFrame* createWithPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                         const Point& offsetInPixels, const Size& originalSizeInPixels);
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Point& offsetInPixels,
              const Size& originalSizeInPixels);
    SpriteFrame* clone() const;

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    const Rect& getRectInPixels() const { return m_rectInPixels; }
    bool isRotated() const { return m_rotated; }
    const Point& getOffset() const { return m_offset; }
    const Point& getOffsetInPixels() const { return m_offsetInPixels; }
    const Size& getOriginalSize() const { return m_originalSize; }
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }

private:
    Texture2D* m_texture = nullptr;
    Rect m_rect, m_rectInPixels;
    bool m_rotated = false;
    Point m_offset, m_offsetInPixels;
    Size m_originalSize, m_originalSizeInPixels;
};

}  // namespace engine
