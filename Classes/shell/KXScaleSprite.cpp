/*
 * Builds frames from nine-part images, whose centre stretches to the wanted size while the corners
 * keep theirs.
 */
#include "shell/KXScaleSprite.h"

#include "engine/resource/TextureCache.h"

using namespace engine;

KXScaleSprite* KXScaleSprite::createWithSize(const Size& size) {
    Texture2D* texture = TextureCache::getInstance()->addImage("defaultWindow.png");
    if (!texture) return nullptr;
    auto* sprite = new KXScaleSprite();
    // 7 + 18 + 7 = 32, so a border of 7 pixels stays unstretched; the magic frame keeps 28 of its
    // 64.
    if (!sprite->initWithTexture(texture, Rect(0, 0, 32, 32), Rect(7, 7, 18, 18))) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    sprite->setContentSize(size);
    return sprite;
}

Scale9Sprite* KXScaleSprite::createMagicFrame(const Size& size) {
    Scale9Sprite* sprite = Scale9Sprite::create("magic_frame.png", Rect(0, 0, 64, 64), Rect(28, 28, 8, 8));
    if (sprite) sprite->setContentSize(size);
    return sprite;
}
