/*
 * Checks a sprite that breaks its picture into triangles, lets them fly apart and fades them out.
 * Unbroken, the picture is two triangles; shattering replaces them with many, each paired with a
 * physical info entry. Scene frames advance the pieces, so the tests start a shatter, step the
 * director and read the triangles back. Flipping the sprite or giving it another texture puts the
 * two triangles back and ends the animation.
 */
#include <gtest/gtest.h>

#include <string>

#include "DrawingTest.h"
#include "engine/base/Random.h"
#include "engine/node/DrawLog.h"
#include "engine/resource/Image.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "shell/KXShatteringSprite.h"

using namespace engine;
using KXShatteringEffect::Triangle;
using KXShatteringEffect::Vertex;

namespace {

class KXShatteringSpriteTest : public DrawingTest {
protected:
    // The seed fixes how the picture breaks, and the sprite joins the running scene so that frames
    // reach it.
    KXShatteringSpriteTest() {
        Random::seed(11);
        Image::registerVirtualImage("capture.png", 128, 64);
        Image::registerVirtualImage("other.png", 32, 32);
        m_texture = TextureCache::getInstance()->addImage("capture.png");
        m_sprite = KXShatteringSprite::create(m_texture);
        m_sprite->setTag(9);
        m_scene->addChild(m_sprite);
    }

    // Expects the corners in the order bottom left, bottom right, top right. The v arguments tell
    // the two orientations apart: (1, 0) for upright and (0, 1) for flipped.
    void expectUnbroken(float bottomV, float topV) {
        const auto& triangles = m_sprite->getTriangles();
        ASSERT_EQ(triangles.size(), 2u);
        const Vertex& bl = triangles[0].vertices[0];
        const Vertex& br = triangles[0].vertices[1];
        const Vertex& tr = triangles[0].vertices[2];
        EXPECT_EQ(bl.x, 0);
        EXPECT_EQ(bl.y, 0);
        EXPECT_EQ(br.x, 128);
        EXPECT_EQ(tr.y, 64);
        EXPECT_FLOAT_EQ(bl.u, 0);
        EXPECT_FLOAT_EQ(br.u, 1);
        EXPECT_FLOAT_EQ(bl.v, bottomV);
        EXPECT_FLOAT_EQ(tr.v, topV);
        EXPECT_EQ(triangles[1].vertices[2].x, 0);  // top left closes the second half
        EXPECT_EQ(triangles[1].vertices[2].y, 64);
        EXPECT_EQ(bl.a, 255);
    }

    // Breaks from the centre of the 128 by 64 picture over 2 seconds with no delay.
    void shatter() { m_sprite->beginShattering(Point(64, 32), 2.0f, 0.0f); }

    Texture2D* m_texture;
    KXShatteringSprite* m_sprite;
};

TEST_F(KXShatteringSpriteTest, StartsAsTheWholePictureInTwoTriangles) {
    EXPECT_EQ(m_sprite->getAnchorPoint(), Point::ZERO);
    EXPECT_EQ(m_sprite->getPosition(), Point::ZERO);
    expectUnbroken(1.0f, 0.0f);
}

TEST_F(KXShatteringSpriteTest, FlippingTurnsThePictureUpsideDownAndMendsIt) {
    shatter();
    // The sprite is already unflipped, so this changes nothing and the pieces must survive. Only a
    // real change of the flag mends the picture.
    m_sprite->setFlipY(false);
    EXPECT_GT(m_sprite->getTriangles().size(), 2u);
    m_sprite->setFlipY(true);
    EXPECT_FALSE(m_sprite->isShattering());
    expectUnbroken(0.0f, 1.0f);
}

TEST_F(KXShatteringSpriteTest, InitialisingWithTheSameTextureKeepsTheBrokenPictureAnotherMendsIt) {
    shatter();
    std::size_t pieces = m_sprite->getTriangles().size();
    // The call succeeds without rebuilding, although the rectangle differs: the same texture alone
    // is enough to keep the pieces.
    EXPECT_TRUE(m_sprite->initWithTexture(m_texture, Rect(0, 0, 16, 16)));
    EXPECT_EQ(m_sprite->getTriangles().size(), pieces);
    EXPECT_TRUE(m_sprite->initWithTexture(TextureCache::getInstance()->addImage("other.png"), Rect(0, 0, 32, 32)));
    EXPECT_EQ(m_sprite->getTriangles().size(), 2u);
    EXPECT_FALSE(m_sprite->isShattering());
}

TEST_F(KXShatteringSpriteTest, BreaksIntoPiecesInsideThePicture) {
    shatter();
    const auto& triangles = m_sprite->getTriangles();
    ASSERT_GT(triangles.size(), 2u);
    EXPECT_LE(triangles.size(), 600u);
    EXPECT_EQ(m_sprite->getPhysicalInfos().size(), triangles.size());
    for (const Triangle& triangle : triangles) {
        for (const Vertex& vertex : triangle.vertices) {
            EXPECT_GE(vertex.x, 0);
            EXPECT_LE(vertex.x, 128);
            EXPECT_GE(vertex.y, 0);
            EXPECT_LE(vertex.y, 64);
            EXPECT_EQ(vertex.z, 5);
            // Texture coordinates must follow the position so that the pieces still form the
            // picture. The centre (64, 32), for instance, maps to (0.5, 0.5), and v falls from 1
            // at the bottom to 0 at the top.
            EXPECT_FLOAT_EQ(vertex.u, vertex.x / 128);
            EXPECT_FLOAT_EQ(vertex.v, 1 - vertex.y / 64);
        }
    }
}

TEST_F(KXShatteringSpriteTest, PiecesWaitForTheDelayThenFlyApart) {
    m_sprite->beginShattering(Point(64, 32), 2.0f, 0.5f);
    // Copied by value, because the sprite's triangles change as frames pass.
    const Vertex before = m_sprite->getTriangles()[0].vertices[0];
    director()->advanceSeconds(0.4);
    EXPECT_EQ(m_sprite->getTriangles()[0].vertices[0].x, before.x);
    EXPECT_EQ(m_sprite->getTriangles()[0].vertices[0].y, before.y);
    // The total is now 0.7 s, past the 0.5 s delay. A piece may move along one axis only, so
    // either change counts.
    director()->advanceSeconds(0.3);
    const Vertex after = m_sprite->getTriangles()[0].vertices[0];
    EXPECT_TRUE(after.x != before.x || after.y != before.y);
}

// The animation advances 1/45 s per frame: at 60 frames per second a duration of 2 plays in about 1.5 s.
TEST_F(KXShatteringSpriteTest, StaysOpaqueUntilTheLastQuarterThenFadesOutAndStops) {
    shatter();
    int frames = 0;
    int lastAlpha = 255;
    // The cap keeps a shatter that never ends from hanging the test.
    while (m_sprite->isShattering() && frames < 200) {
        director()->step(1.0f / 60.0f);
        ++frames;
        // The remaining time is read after the step, so one step is added back to get the time
        // from before it.
        float remainingBefore = m_sprite->getRemainingTime() + KXShatteringSprite::kTimeStep;
        int alpha = m_sprite->getTriangles()[0].vertices[0].a;
        // The last quarter of 2 s starts at 0.5 s left. The band from 0.499 to 0.501 is not
        // checked, since rounding may put that frame on either side.
        if (remainingBefore >= 0.501f) {
            EXPECT_EQ(alpha, 255) << "frame " << frames;
        } else if (remainingBefore < 0.499f) {
            EXPECT_LT(alpha, 255) << "frame " << frames;
            EXPECT_LE(alpha, lastAlpha) << "frame " << frames;
        }
        lastAlpha = alpha;
    }
    // 2 s in steps of 1/45 s takes 90 frames; the range allows for rounding.
    EXPECT_GE(frames, 89);
    EXPECT_LE(frames, 92);
    // For a fade in proportion to the time left, one step from the end gives 255 * (1/45) / 0.5,
    // or about 11.3.
    EXPECT_LE(lastAlpha, 12);  // the last step starts less than one step from the end
}

TEST_F(KXShatteringSpriteTest, DrawsItsTrianglesWithItsTextureAndBlending) {
    director()->step();
    auto records = DrawLog::screen().withTag(9);
    ASSERT_EQ(records.size(), 1u);
    bool drewTriangles = false, boundTexture = false, blended = false;
    for (const std::string& call : records.front()->calls) {
        // Two triangles make 6 vertices. The space after the 6 keeps counts such as 60 from
        // matching.
        drewTriangles = drewTriangles || call.rfind("drawArrays TRIANGLES 0 6 ", 0) == 0;
        boundTexture = boundTexture || call == "bindTexture unit=0 " + std::to_string(m_texture->getName());
        blended = blended || call == "blendFunc 770 771";
    }
    EXPECT_TRUE(drewTriangles);
    EXPECT_TRUE(boundTexture);
    EXPECT_TRUE(blended);
}

TEST_F(KXShatteringSpriteTest, RandomOriginWorksEvenOnATinyPicture) {
    KXShatteringSprite* tiny = KXShatteringSprite::create(m_texture, Rect(0, 0, 3, 5));
    m_scene->addChild(tiny);
    tiny->beginShattering(1.0f, 0.0f);
    EXPECT_FALSE(tiny->getTriangles().empty());
    // A duration of 1 s needs 45 steps of 1/45 s, so 60 frames are enough to finish.
    director()->stepFrames(60);
    EXPECT_FALSE(tiny->isShattering());
}

}  // namespace
