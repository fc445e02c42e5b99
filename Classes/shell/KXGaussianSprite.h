#pragma once

#include <string>

#include "engine/node/Sprite.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

// A sprite drawn through a nine-tap horizontal blur; drawing it into a render texture repeatedly blurs further.
class KXGaussianSprite : public engine::Sprite {
public:
    static constexpr const char* kShaderKey = "KXGaussianShader";
    static constexpr const char* kInvSizeUniform = "u_invSize";

    // Null when the source cannot be loaded.
    static KXGaussianSprite* create(const std::string& fileName);
    static KXGaussianSprite* create(engine::SpriteFrame* spriteFrame);
    static KXGaussianSprite* create(engine::Texture2D* texture);
    static KXGaussianSprite* create(engine::Texture2D* texture, const engine::Rect& rect);

    void setTextureSize(float width, float height);
    void setTextureSize(const engine::Size& size);
    void setGaussianShader();

    float getInvWidth() const { return m_invWidth; }
    float getInvHeight() const { return m_invHeight; }

    void draw() override;

private:
    void finishInit();

    float m_invWidth = 0.0f;
    float m_invHeight = 0.0f;
};
