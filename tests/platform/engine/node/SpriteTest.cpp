/*
 * Checks how a sprite derives its quad from a texture area, trimming, flips and a turned frame,
 * and how creation, re-initialisation and frame changes affect its state. The fixture registers a
 * 64 x 32 virtual image and loads it through the texture cache, so expected texture coordinates
 * are pixels divided by 64 and 32. Most tests read the quad or the properties straight from the
 * sprite; one draws a scene and looks at the records.
 */
#include <gtest/gtest.h>

#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class SpriteTest : public testsupport::EngineTest {
protected:
    SpriteTest() {
        Image::registerVirtualImage("sheet.png", 64, 32);
        texture = TextureCache::getInstance()->addImage("sheet.png");
    }
    ~SpriteTest() override {
        // These caches are singletons, so their entries would be visible to the next test if they
        // were not destroyed here.
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        ShaderCache::destroyInstance();
        Image::clearVirtualImages();
    }
    Texture2D* texture = nullptr;
};

// A position in the sprite's own space followed by the texture coordinate at that corner.
struct Corner {
    float x, y, u, v;
};

void expectQuad(const V3F_C4B_T2F_Quad& q, Corner bl, Corner tr, const char* label) {
    EXPECT_FLOAT_EQ(q.bl.vertices.x, bl.x) << label;
    EXPECT_FLOAT_EQ(q.bl.vertices.y, bl.y) << label;
    EXPECT_FLOAT_EQ(q.tr.vertices.x, tr.x) << label;
    EXPECT_FLOAT_EQ(q.tr.vertices.y, tr.y) << label;
    // The other two corners are built from the given pair, so this also proves that the quad is an
    // upright rectangle.
    EXPECT_FLOAT_EQ(q.br.vertices.x, tr.x) << label;
    EXPECT_FLOAT_EQ(q.br.vertices.y, bl.y) << label;
    EXPECT_FLOAT_EQ(q.tl.vertices.x, bl.x) << label;
    EXPECT_FLOAT_EQ(q.tl.vertices.y, tr.y) << label;
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, bl.u) << label;
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, bl.v) << label;
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, tr.u) << label;
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, tr.v) << label;
}

struct QuadCase {
    const char* label;
    bool flipX, flipY;
    // Distance of the trimmed area's centre from the centre of the untrimmed frame.
    Point offset;       // trimming offset of the frame
    Size originalSize;  // untrimmed size
    Corner bl, tr;
};

class SpriteQuadTest : public SpriteTest, public ::testing::WithParamInterface<QuadCase> {};

// Rect (16, 8, 32, 16) of the 64 x 32 texture: u from 0.25 to 0.75, v from 0.25 (top) to 0.75 (bottom).
TEST_P(SpriteQuadTest, QuadFollowsRectTrimmingAndFlips) {
    const QuadCase& c = GetParam();
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(16, 8, 32, 16), false, c.offset, c.originalSize);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    // The content size includes the trimmed border, so anchoring and layout do not depend on how
    // tightly a frame was cut.
    EXPECT_EQ(sprite->getContentSize(), c.originalSize);
    expectQuad(sprite->getQuad(), c.bl, c.tr, c.label);
}

// A flip mirrors the trimming offset along with the texture. With offset (2, -1), flipping x puts
// the left edge at (40 - 32) / 2 - 2 = 2 instead of 6, and flipping y puts the bottom at (30 - 16)
// / 2 + 1 = 8 instead of 6. Plain flips only swap the u or v values and leave the corners in
// place.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteQuadTest,
    ::testing::Values(
        QuadCase{"plain", false, false, {0, 0}, {32, 16}, {0, 0, 0.25f, 0.75f}, {32, 16, 0.75f, 0.25f}},
        QuadCase{"flip x", true, false, {0, 0}, {32, 16}, {0, 0, 0.75f, 0.75f}, {32, 16, 0.25f, 0.25f}},
        QuadCase{"flip y", false, true, {0, 0}, {32, 16}, {0, 0, 0.25f, 0.25f}, {32, 16, 0.75f, 0.75f}},
        // untrimmed 40 x 30, offset (2, -1): corner at (40 - 32) / 2 + 2, (30 - 16) / 2 - 1
        QuadCase{"trimmed", false, false, {2, -1}, {40, 30}, {6, 6, 0.25f, 0.75f}, {38, 22, 0.75f, 0.25f}},
        QuadCase{"trimmed flip x", true, false, {2, -1}, {40, 30}, {2, 6, 0.75f, 0.75f}, {34, 22, 0.25f, 0.25f}},
        QuadCase{"trimmed flip y", false, true, {2, -1}, {40, 30}, {6, 8, 0.25f, 0.25f}, {38, 24, 0.75f, 0.75f}}),
    [](const auto& info) {
        std::string name = info.param.label;
        // Test names may not contain spaces, so "flip x" becomes flip_x. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(SpriteTest, RotatedFrameTurnsTheTextureCoordinates) {
    // Stored turned: the 32 x 16 frame covers 16 x 32 pixels of the sheet from (0, 0).
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, 32, 16), true, Point::ZERO, Size(32, 16)));
    const V3F_C4B_T2F_Quad& q = sprite->getQuad();
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.0f);
    // 16 of 64 pixels across and 32 of 32 down. The vertices keep the unturned size, so the sprite
    // is still 32 wide on screen.
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 1.0f);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 32.0f);
}

TEST_F(SpriteTest, ColourBytesAreNotPremultiplied) {
    Sprite* sprite = Sprite::create("sheet.png");
    sprite->setColor(Color3B{200, 100, 50});
    sprite->setOpacity(128);
    for (const auto* v : {&sprite->getQuad().bl, &sprite->getQuad().tr}) {
        // With premultiplied alpha the red byte would be about 200 * 128 / 255 = 100.
        EXPECT_EQ(v->colors, Color4B(200, 100, 50, 128));
    }
}

TEST_F(SpriteTest, CreationAnswersNullForWhatIsMissingAndAnEmptySpriteDrawsNoQuad) {
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    Sprite* empty = Sprite::create();
    // A sprite without a texture is a valid object with zero size, unlike a failed creation, which
    // gives null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_EQ(empty->displayFrame(), nullptr);

    Scene* scene = Scene::create();
    scene->addChild(empty);
    Sprite* whole = Sprite::create("sheet.png");
    whole->setTag(5);
    scene->addChild(whole);
    runScene(scene);
    const auto& records = director()->getDrawLog().records();
    // The scene, the empty sprite and the textured one, in that order. The empty sprite is still
    // recorded, only without a quad.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[1].hasQuad);
    EXPECT_TRUE(records[2].hasQuad);
    EXPECT_EQ(records[2].textureId, texture->getName());
    EXPECT_EQ(records[2].textureRect, Rect(0, 0, 64, 32));
}

TEST_F(SpriteTest, ReinitialisationResetsLookButKeepsPlaceAndChildren) {
    // Each property below is set to something other than its default, so the checks can tell a
    // reset value from an untouched one.
    Sprite* sprite = Sprite::create("sheet.png", Rect(0, 0, 8, 8));
    Node* child = Node::create();
    sprite->addChild(child);
    sprite->setPosition(10, 20);
    sprite->setScale(2);
    sprite->setTag(9);
    sprite->setColor(Color3B::RED);
    sprite->setOpacity(10);
    sprite->setFlipX(true);
    sprite->setAnchorPoint(Point(0, 0));
    // Starting again replaces what belongs to the look, such as colour, flip, anchor and texture
    // area. What belongs to the node's place in the tree, such as position, scale, tag and
    // children, has to survive.
    ASSERT_TRUE(sprite->initWithTexture(texture));
    EXPECT_EQ(sprite->getColor(), Color3B::WHITE);
    EXPECT_EQ(sprite->getOpacity(), 255);
    EXPECT_FALSE(sprite->isFlipX());
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->getPosition(), Point(10, 20));
    EXPECT_EQ(sprite->getScale(), 2.0f);
    EXPECT_EQ(sprite->getTag(), 9);
    EXPECT_EQ(sprite->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getShaderProgram(),
              ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor));
    // Without arguments it drops the texture as well.
    ASSERT_TRUE(sprite->init());
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

TEST_F(SpriteTest, DisplayFramesRoundTrip) {
    SpriteFrame* a = SpriteFrame::create(texture, Rect(0, 0, 16, 16), false, Point(1, 1), Size(20, 20));
    SpriteFrame* b = SpriteFrame::create(texture, Rect(16, 0, 16, 16));
    Sprite* sprite = Sprite::createWithSpriteFrame(a);
    EXPECT_TRUE(sprite->isFrameDisplayed(a));
    SpriteFrame* shown = sprite->displayFrame();
    // The sprite answers with a frame object of its own making. Whether a frame is displayed is
    // therefore decided by its contents and not by its address.
    EXPECT_NE(shown, a);
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));
    EXPECT_EQ(shown->getOriginalSize(), Size(20, 20));
    sprite->setDisplayFrame(b);
    EXPECT_FALSE(sprite->isFrameDisplayed(a));
    EXPECT_TRUE(sprite->isFrameDisplayed(b));
    // Frame b was created without an untrimmed size, so its area of 16 x 16 is used and the 20 x
    // 20 of frame a does not linger.
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
}

}  // namespace
