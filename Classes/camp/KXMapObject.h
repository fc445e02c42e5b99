#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/node/Node.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

// Everything drawn on a tile map: buildings, camp figures, edit overlays and battle views. It owns one sprite (the
// icon), knows its footprint and anchor tile and the depth the map sorts it by.
class KXMapObject : public engine::Node {
public:
    enum NodeType { kStaticObject = 0, kMovingObject = 1 };

    explicit KXMapObject(NodeType nodeType);
    ~KXMapObject() override;

    virtual engine::Sprite* getIcon();
    virtual void pickUpEffect();
    virtual void selectedBlink();
    virtual void updateDepthOffset();
    virtual void upGrade() {}

    bool init(int type, int grade);
    using engine::Node::init;
    // Replaces the icon's picture; on success the icon stands on its bottom centre at the object's origin.
    bool replaceSprite(const char* name);
    void updateDepth();

    void setFlipX(bool flip);
    void setOpacity(uint8_t opacity) override;
    void setColor(const engine::Color3B& color) override;
    engine::Texture2D* getTexture() const;
    const engine::Rect& getTextureRect() const;
    const engine::Point& getIconAnchorPoint() const;
    const engine::Size& getIconContentSize() const;
    const engine::Point& getIconPosition() const;
    float getIconOffsetY() const { return m_width * 36.0f; }
    engine::Point getIconCenter() const;

    NodeType getNodeType() const { return m_nodeType; }
    int getType() const { return m_type; }
    int getGrade() const { return m_grade; }
    void setGrade(int grade) { m_grade = grade; }
    int16_t getWidth() const { return m_width; }
    int16_t getHeight() const { return m_height; }
    void setSize(int16_t width, int16_t height) {
        m_width = width;
        m_height = height;
    }
    int16_t getAnchorTileX() const { return m_anchorX; }
    int16_t getAnchorTileY() const { return m_anchorY; }
    void setAnchorTile(int16_t x, int16_t y) {
        m_anchorX = x;
        m_anchorY = y;
    }
    float getDepth() const { return m_depth; }
    float getDepthOffset() const { return m_depthOffset; }
    bool isCulling() const { return m_culling; }
    void setCulling(bool culling) { m_culling = culling; }

protected:
    engine::Sprite* m_sprite = nullptr;
    int16_t m_width = 1;
    int16_t m_height = 1;
    int m_type = -1;
    int m_grade = 1;
    float m_depthOffset = 0.0f;
    float m_depth = 0.0f;

private:
    int16_t m_anchorX = 0;
    int16_t m_anchorY = 0;
    NodeType m_nodeType;
    bool m_culling = true;
};
