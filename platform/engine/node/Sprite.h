#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vertex.h"
#include "engine/node/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// A textured quad. Its vertices follow the texture rect, the frame's trimming offset, the flips, the colour
// and the opacity. Colours are not premultiplied (r, g, b, opacity); texture coordinates are the rect over
// the texture's pixel size. Inside a batch the quad is in the batch's space and lives in the batch's atlas.
class Sprite : public Node {
public:
    // No texture, zero size, draws nothing.
    static Sprite* create();
    // Null when the image is missing or does not load.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null when the frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    // Every init resets texture, rect, flips, colour (white), opacity (255), blend function, anchor
    // (0.5, 0.5) and shader program ("ShaderPositionTextureColor"); position, scale, rotation, z, tag, parent
    // and children stay.
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }
    // Also sets the content size (to the rect's, or to the untrimmed size).
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    const Point& getOffsetPosition() const { return m_offsetPosition; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    // A new frame of what the sprite shows now; null without a texture.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setVisible(bool visible) override;

    const V3F_C4B_T2F_Quad& getQuad() const { return m_quad; }

    // --- Inside a batch ---
    SpriteBatchNode* getBatchNode() const { return m_batchNode; }
    // Joins (or, with null, leaves) a batch, with every sprite below this one.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const;
    unsigned int getAtlasIndex() const { return m_atlasIndex; }
    void setAtlasIndex(unsigned int index) { m_atlasIndex = index; }
    // Recomputes the quad in the batch's space and writes it to the atlas. The batch calls it for sprites that
    // are dirty or below a dirty sprite, parents before children; clean sprites rewrite nothing.
    virtual void updateTransform();
    bool isDirty() const { return m_dirty; }
    // Dirty, or moved, scaled or turned since the quad was last written.
    bool needsQuadUpdate() const { return m_dirty || isTransformDirty(); }
    virtual void setDirty(bool dirty) { m_dirty = dirty; }
    // This sprite's transform into the batch's space, valid after updateTransform.
    const AffineTransform& transformToBatch() const { return m_transformToBatch; }
    // Hidden itself or below a hidden sprite: its quad is empty (valid after updateTransform).
    bool isHiddenInBatch() const { return m_shouldBeHidden; }
    // The record the batch writes for this sprite: its quad is in the batch's space, drawn with the batch's
    // world transform (the model-view at the batch's draw).
    void fillBatchedDrawRecord(DrawRecord& record) const { fillDrawRecord(record); }

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;

    void draw() override;

protected:
    void fillDrawRecord(DrawRecord& record) const override;
    // The corners (x1, y1)-(x2, y2) of the quad in the sprite's own space.
    void updateQuadVertices();
    void updateTextureCoords();
    virtual void updateColor();
    void markOrderChanged();

    V3F_C4B_T2F_Quad m_quad;

private:
    void resetWith(Texture2D* texture, const Rect& rect, bool rotated);
    void updateBlendFunc();
    void updateOffsetPosition();

    Texture2D* m_texture = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    Point m_unflippedOffsetPositionFromCenter;
    Point m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    SpriteBatchNode* m_batchNode = nullptr;  // not retained: the batch owns this sprite through the tree
    unsigned int m_atlasIndex = 0;
    bool m_dirty = false;
    bool m_shouldBeHidden = false;
    AffineTransform m_transformToBatch;
};

}  // namespace engine
