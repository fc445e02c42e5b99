#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/node/Node.h"

namespace engine {
class Texture2D;
}

namespace KXShatteringEffect {

struct Vertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct Triangle {
    Vertex vertices[3];

    Vertex average() const;
    float area() const;
};

// One shard's motion: it spins about its centre while the centre flies.
struct PhysicalInfo {
    float velocityX = 0, velocityY = 0, velocityZ = 0;
    float relative[3][3] = {};
    float rotation[4] = {0, 0, 0, 1};  // quaternion x, y, z, w
    float centerX = 0, centerY = 0, centerZ = 0;
};

}  // namespace KXShatteringEffect

// A picture that breaks into triangles flying outward and falling while they fade (the raid boss's entrance,
// on a captured screen). The animation advances a fixed step per frame, so its length follows the frame count.
class KXShatteringSprite : public engine::Node {
public:
    static constexpr float kTimeStep = 1.0f / 45.0f;

    static KXShatteringSprite* create(engine::Texture2D* texture, const engine::Rect& rect);
    static KXShatteringSprite* create(engine::Texture2D* texture);
    KXShatteringSprite();
    ~KXShatteringSprite() override;

    // Rect in texture pixels. A texture the sprite already shows changes nothing.
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    void setFlipY(bool flip);
    bool isFlipY() const { return m_flipY; }
    void setBlendFunc(const engine::BlendFunc& blend) { m_blendFunc = blend; }
    const engine::BlendFunc& getBlendFunc() const { return m_blendFunc; }
    engine::Texture2D* getTexture() const { return m_texture; }

    // The pieces start moving delay seconds later and move for duration seconds of animation time.
    void beginShattering(const engine::Point& origin, float duration, float delay);
    // From a random point near the middle of the picture.
    void beginShattering(float duration, float delay);
    void debugRepeat();
    bool isShattering() const;

    const std::vector<KXShatteringEffect::Triangle>& getTriangles() const { return m_triangles; }
    const std::vector<KXShatteringEffect::PhysicalInfo>& getPhysicalInfos() const { return m_physics; }
    float getRemainingTime() const { return m_remaining; }

    void draw() override;

private:
    KXShatteringEffect::Vertex makeVertex(float x, float y) const;
    void buildUnbrokenPicture();
    void breakAround(const engine::Point& origin);
    void buildPhysics();
    void stopMotion();
    void stepShards(float dt);

    engine::BlendFunc m_blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    engine::Texture2D* m_texture = nullptr;
    float m_texelScaleX = 1.0f;
    float m_texelScaleY = 1.0f;
    engine::Rect m_rect;
    engine::Point m_bottomLeft, m_topLeft, m_bottomRight, m_topRight;
    std::vector<KXShatteringEffect::Triangle> m_triangles;
    std::vector<KXShatteringEffect::PhysicalInfo> m_physics;
    float m_duration = 0.0f;
    float m_remaining = 0.0f;
    bool m_flipY = false;
};
