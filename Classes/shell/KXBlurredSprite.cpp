/*
 * Blurs a sprite by drawing it into one of two render targets and then back and forth between them
 * through KXGaussianSprite, once for each pass. The create() overloads differ only in how they
 * build the blurring sprite and the plain one, which createFrom() uses when blur() returns null.
 */
#include "shell/KXBlurredSprite.h"

#include "engine/node/RenderTexture.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXGaussianSprite.h"

namespace {

void drawInto(engine::RenderTexture* target, engine::Sprite* sprite) {
    target->begin();
    sprite->visit();
    target->end();
}

template <typename PlainInit>
KXBlurredSprite* createFrom(KXGaussianSprite* gaussian, int passes, PlainInit plainInit) {
    auto* sprite = new KXBlurredSprite();
    // A null Gaussian sprite is accepted input: the result falls back from blurred to plain, and
    // then to an empty sprite made by init().
    engine::Texture2D* blurred = gaussian ? KXBlurredSprite::blur(gaussian, passes) : nullptr;
    if (blurred) {
        sprite->initWithTexture(blurred);
        // Render target images read upside down, so the last one needs the same flip as the passes
        // before it.
        sprite->setFlipY(true);
    } else if (!plainInit(sprite)) {
        sprite->init();
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

engine::Texture2D* KXBlurredSprite::blur(engine::Sprite* source, int passes) {
    if (passes < 1 || !source->getTexture()) {
        return nullptr;
    }
    // Anchor and position at the origin line the sprite up with the target's corner. The source
    // keeps both changes afterwards, and its texture, which other sprites may share, keeps the new
    // filtering.
    source->setPosition(engine::Point(0.0f, 0.0f));
    source->setAnchorPoint(engine::Point(0.0f, 0.0f));
    source->getTexture()->setAntiAliasTexParameters();
    const int width = source->getTexture()->getPixelsWide();
    const int height = source->getTexture()->getPixelsHigh();
    engine::RenderTexture* a = engine::RenderTexture::create(width, height);
    engine::RenderTexture* b = engine::RenderTexture::create(width, height);
    if (!a || !b) {
        return nullptr;
    }
    drawInto(b, source);
    engine::RenderTexture* destination = b;
    for (int pass = 0; pass < passes; ++pass) {
        // The unblurred image starts in b, so even passes draw b into a and odd ones a into b:
        // three passes end in a, two in b.
        destination = pass % 2 == 0 ? a : b;
        engine::RenderTexture* from = pass % 2 == 0 ? b : a;
        KXGaussianSprite* step = KXGaussianSprite::create(from->getSprite()->getTexture());
        if (!step) {
            return nullptr;
        }
        step->setAnchorPoint(engine::Point(0.0f, 0.0f));
        step->setFlipY(true);
        drawInto(destination, step);
    }
    return destination->getSprite()->getTexture();
}

KXBlurredSprite* KXBlurredSprite::create(const std::string& fileName, int passes) {
    return createFrom(KXGaussianSprite::create(fileName), passes,
                      [&](KXBlurredSprite* s) { return s->initWithFile(fileName); });
}

KXBlurredSprite* KXBlurredSprite::create(engine::SpriteFrame* spriteFrame, int passes) {
    return createFrom(KXGaussianSprite::create(spriteFrame), passes,
                      [&](KXBlurredSprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

KXBlurredSprite* KXBlurredSprite::create(engine::Texture2D* texture, int passes) {
    return createFrom(KXGaussianSprite::create(texture), passes,
                      [&](KXBlurredSprite* s) { return s->initWithTexture(texture); });
}

KXBlurredSprite* KXBlurredSprite::create(engine::Texture2D* texture, const engine::Rect& rect, int passes) {
    return createFrom(KXGaussianSprite::create(texture, rect), passes,
                      [&](KXBlurredSprite* s) { return s->initWithTexture(texture, rect); });
}
