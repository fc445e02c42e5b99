/*
 * Checks the two nodes that change where or how their content is drawn: one redirects visits into
 * a texture with its own draw log, the other clips its children by a stencil. The fixture
 * registers a virtual image, so sprites can be made without a file, and undoes the global state
 * afterwards. Both tests with a running scene and no explicit step rely on runScene drawing a
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/node/ClippingNode.h"
#include "engine/node/DrawLog.h"
#include "engine/node/RenderTexture.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class OffscreenTest : public testsupport::EngineTest {
protected:
    OffscreenTest() { Image::registerVirtualImage("field.png", 100, 50); }
    ~OffscreenTest() override {
        // The failure switch, the texture cache and the virtual images are global, so they would
        // leak into the next test if left as they are.
        RenderTexture::setCreationFailure(false);
        TextureCache::destroyInstance();
        Image::clearVirtualImages();
    }
};

TEST_F(OffscreenTest, VisitsBetweenBeginAndEndGoToTheTargetsOwnLog) {
    Scene* scene = Scene::create();
    runScene(scene);
    RenderTexture* target = RenderTexture::create(640, 360, PixelFormat::RGBA4444);
    ASSERT_NE(target, nullptr);
    Sprite* field = Sprite::create("field.png");
    field->setTag(3);
    field->setPosition(60, 25);
    target->beginWithClear(0, 0, 0, 1);
    // A visit outside the scene's own drawing: between begin and end it is recorded by the target
    // instead of the screen.
    field->visit();
    target->end();
    EXPECT_TRUE(DrawLog::screen().records().empty() || DrawLog::screen().withTag(3).empty());
    const DrawLog& log = target->getDrawLog();
    ASSERT_EQ(log.withTag(3).size(), 1u);
    // The sprite is 100 wide and centred on x 60, so its left edge is at 60 - 50 = 10.
    EXPECT_EQ(log.withTag(3)[0]->worldTransform.tx, 10.0f);  // in the target's own space
    EXPECT_EQ(log.looseCalls().front(), "clear 0 0 0 1");
    Texture2D* texture = target->getSprite()->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 640);
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_FALSE(target->getSprite()->isFlipY());  // callers flip it
    target->begin();                               // a second pass adds to what is there
    field->visit();
    target->end();
    EXPECT_EQ(target->getDrawLog().withTag(3).size(), 2u);
}

TEST_F(OffscreenTest, CreationCanFail) {
    // A zero width is refused even without the forced failure below.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    RenderTexture::setCreationFailure(true);
    EXPECT_EQ(RenderTexture::create(64, 64), nullptr);
}

TEST_F(OffscreenTest, RenderTextureOnScreenDrawsItsSprite) {
    Scene* scene = Scene::create();
    RenderTexture* target = RenderTexture::create(64, 32);
    target->setTag(1);
    target->getSprite()->setTag(2);
    scene->addChild(target);
    runScene(scene);
    EXPECT_EQ(director()->getDrawLog().summary(), (std::vector<std::string>{"Scene", "RenderTexture#1", "Sprite#2"}));
}

TEST_F(OffscreenTest, ClippingNodeRecordsItsStencilAndDrawsItsChildren) {
    Scene* scene = Scene::create();
    Sprite* mask = Sprite::create("field.png");
    mask->setTag(8);
    ClippingNode* clip = ClippingNode::create(mask);
    clip->setTag(4);
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(true);
    Sprite* content = Sprite::create("field.png");
    content->setTag(9);
    clip->addChild(content);
    scene->addChild(clip);
    runScene(scene);
    EXPECT_EQ(director()->getDrawLog().summary(), (std::vector<std::string>{"Scene", "ClippingNode#4", "Sprite#9"}));
    const DrawRecord* record = director()->getDrawLog().withTag(4)[0];
    // The stencil appears as a call in the clipping node's record and gets no record of its own.
    EXPECT_EQ(record->calls, (std::vector<std::string>{"clip alphaThreshold=0.5 inverted=1", "stencil Sprite#8"}));
    EXPECT_TRUE(mask->isRunning());
    // The mask has to outlive its clipping node's removal for the running flag to be read.
    mask->retain();
    scene->removeChild(clip, true);
    EXPECT_FALSE(mask->isRunning());
    mask->release();
}

}  // namespace
