/*
 * Checks a batched sprite that draws the diamond inside its rectangle instead of the whole
 * rectangle. Each test adds the tile to the batch, steps a frame so that the atlas is refreshed,
 * and compares the quad stored at the tile's atlas index. A tile that is invisible or nested under
 * another sprite keeps its quad, but with the corners collapsed.
 */
#include <gtest/gtest.h>

#include "DrawingTest.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/node/TextureAtlas.h"
#include "engine/resource/Image.h"
#include "shell/KXTilePolygonSprite.h"

using namespace engine;

namespace {

class KXTilePolygonSpriteTest : public DrawingTest {
protected:
    // With the anchor at zero, the 96 by 72 tile spans x from 10 to 106 and y from 20 to 92, with
    // its centre at (58, 56).
    KXTilePolygonSpriteTest() {
        Image::registerVirtualImage("territory.png", 96, 72);
        m_batch = SpriteBatchNode::create("territory.png");
        m_scene->addChild(m_batch);
        m_tile = KXTilePolygonSprite::create(m_batch->getTexture(), Rect(0, 0, 96, 72));
        m_tile->setAnchorPoint(Point::ZERO);
        m_tile->setPosition(10, 20);
    }

    // The step must come first, because the atlas holds the old quad until the frame has run. The
    // quad is returned as a copy, so later frames do not alter it.
    V3F_C4B_T2F_Quad quadOf(Sprite* sprite) {
        director()->step();
        return m_batch->getTextureAtlas()->getQuads()[sprite->getAtlasIndex()];
    }

    SpriteBatchNode* m_batch;
    KXTilePolygonSprite* m_tile;
};

void expectVertex(const V3F_C4B_T2F& vertex, float x, float y, float u, float v) {
    EXPECT_FLOAT_EQ(vertex.vertices.x, x);
    EXPECT_FLOAT_EQ(vertex.vertices.y, y);
    EXPECT_FLOAT_EQ(vertex.texCoords.u, u);
    EXPECT_FLOAT_EQ(vertex.texCoords.v, v);
}

// With all four corners at (0, 0) the quad has no area, so nothing shows.
void expectHidden(const V3F_C4B_T2F_Quad& quad) {
    for (const V3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        EXPECT_EQ(vertex->vertices.x, 0.0f);
        EXPECT_EQ(vertex->vertices.y, 0.0f);
    }
}

TEST_F(KXTilePolygonSpriteTest, DrawsTheDiamondOfItsRectangleOnePointLarger) {
    m_batch->addChild(m_tile);
    V3F_C4B_T2F_Quad quad = quadOf(m_tile);
    // Each tip lies one point outside the tile: the top at 92 + 1 = 93, the left at 10 - 1 = 9.
    // Texture coordinates stay at the edge midpoints and do not grow with it.
    expectVertex(quad.tl, 58, 93, 0.5f, 0.0f);   // top
    expectVertex(quad.bl, 9, 56, 0.0f, 0.5f);    // left
    expectVertex(quad.tr, 107, 56, 1.0f, 0.5f);  // right
    expectVertex(quad.br, 58, 19, 0.5f, 1.0f);   // bottom
}

TEST_F(KXTilePolygonSpriteTest, KeepsItsTextureDiamondWhenMovedAgain) {
    m_batch->addChild(m_tile);
    quadOf(m_tile);
    // Moving 100 to the right must shift only x. Texture coordinates derived again from the
    // diamond instead of the rectangle would show up here.
    m_tile->setPosition(110, 20);
    V3F_C4B_T2F_Quad quad = quadOf(m_tile);
    expectVertex(quad.tl, 158, 93, 0.5f, 0.0f);
    expectVertex(quad.bl, 109, 56, 0.0f, 0.5f);
    expectVertex(quad.tr, 207, 56, 1.0f, 0.5f);
    expectVertex(quad.br, 158, 19, 0.5f, 1.0f);
}

TEST_F(KXTilePolygonSpriteTest, NestedUnderAnotherSpriteIsNotDrawn) {
    auto* holder = Sprite::createWithTexture(m_batch->getTexture());
    m_batch->addChild(holder);
    holder->addChild(m_tile);
    expectHidden(quadOf(m_tile));
}

TEST_F(KXTilePolygonSpriteTest, InvisibleIsNotDrawnAndShowsAgainWhenVisible) {
    m_batch->addChild(m_tile);
    m_tile->setVisible(false);
    expectHidden(quadOf(m_tile));
    m_tile->setVisible(true);
    EXPECT_FLOAT_EQ(quadOf(m_tile).tl.vertices.y, 93);
}

}  // namespace
