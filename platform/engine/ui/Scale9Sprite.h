#pragma once

#include <string>

#include "engine/node/Node.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

// An image cut into nine pieces by its centre rect (x, y, width, height of the stretchable centre, in image
// pixels from the image rect's top-left corner). At a preferred size the corners keep their size, the edges
// stretch along one axis and the centre along both; a centre rect of zero size stands for the middle third.
// Colour and opacity go to every piece. A frame stored turned in its sheet is cut in its upright image space,
// each piece keeping the turn.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& centerRect);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& centerRect);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& centerRect);
    // An empty nine-slice; setSpriteFrame gives it an image later (layouts do).
    static Scale9Sprite* create();
    ~Scale9Sprite() override;
    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& centerRect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& centerRect);

    bool setSpriteFrame(SpriteFrame* frame);
    void setCenterRect(const Rect& centerRect);
    const Rect& getCenterRect() const { return m_centerRect; }
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setContentSize(const Size& size) override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    // Bottom-left, bottom, bottom-right, left, centre, right, top-left, top, top-right; null without an image.
    Sprite* piece(int index) const { return m_pieces[index]; }

private:
    void buildPieces();
    void layoutPieces();

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Rect m_centerRect;
    Size m_originalSize;
    Size m_preferredSize;
    Sprite* m_pieces[9] = {};
};

}  // namespace engine
