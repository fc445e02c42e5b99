#pragma once

#include <string>

#include "engine/node/Sprite.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

// A plain sprite showing the source blurred `passes` times horizontally. When no blurred image can be made
// (no source, no render target, no pass) it shows the plain source instead, so callers always get a sprite.
class KXBlurredSprite : public engine::Sprite {
public:
    static KXBlurredSprite* create(const std::string& fileName, int passes);
    static KXBlurredSprite* create(engine::SpriteFrame* spriteFrame, int passes);
    static KXBlurredSprite* create(engine::Texture2D* texture, int passes);
    static KXBlurredSprite* create(engine::Texture2D* texture, const engine::Rect& rect, int passes);

    // The texture of the last pass, or null when no blurred image can be made.
    static engine::Texture2D* blur(engine::Sprite* source, int passes);
};
