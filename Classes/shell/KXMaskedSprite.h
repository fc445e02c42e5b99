#pragma once

#include <string>

#include "engine/node/Sprite.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

// A sprite whose alpha comes from a separate mask texture (the colour texture keeps only the colours), for
// compressed textures without an alpha channel.
class KXMaskedSprite : public engine::Sprite {
public:
    static constexpr const char* kShaderKey = "MaskedSpriteShader";

    // Loads "<name>.pkm" and "<name>_mask.pkm"; null when either is missing.
    static KXMaskedSprite* create(const std::string& name);
    // The mask is the whole texture of the mask frame, sampled at the sprite's own texture coordinates.
    static KXMaskedSprite* create(engine::SpriteFrame* frame, engine::SpriteFrame* maskFrame);
    static KXMaskedSprite* create(engine::Texture2D* texture, engine::Texture2D* maskTexture);
    ~KXMaskedSprite() override;

    bool initWithTextures(engine::Texture2D* texture, engine::Texture2D* maskTexture);
    bool initWithFrames(engine::SpriteFrame* frame, engine::SpriteFrame* maskFrame);

    // Null allowed.
    void setMaskTexture(engine::Texture2D* texture);
    engine::Texture2D* getMaskTexture() const { return m_maskTexture; }
    void setupShader();

    void draw() override;

private:
    engine::Texture2D* m_maskTexture = nullptr;
    int m_rgbLocation = -1;
    int m_maskLocation = -1;
};
