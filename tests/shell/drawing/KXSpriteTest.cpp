/*
 * Checks a sprite that can draw its quad from a vertex buffer of its own. Until updateVBO is
 * called, and again after deleteVBO, the buffer name is 0 and the sprite draws as a plain one.
 * With a buffer it draws what was last uploaded, so a changed property shows only after another
 * upload. The tests tell the two paths apart by whether a drawArrays call appears in the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawingTest.h"
#include "engine/node/DrawLog.h"
#include "engine/resource/Image.h"
#include "shell/KXSprite.h"

using namespace engine;

namespace {

class KXSpriteTest : public DrawingTest {
protected:
    KXSpriteTest() { Image::registerVirtualImage("icon.png", 40, 30); }

    // The GL calls of the sprite's draw in the next frame.
    std::vector<std::string> drawCalls(KXSprite* sprite) {
        sprite->setTag(3);
        // A sprite that already has a parent is not added again, so a test can call this several
        // times on the same sprite.
        if (!sprite->getParent()) m_scene->addChild(sprite);
        director()->step();
        auto records = DrawLog::screen().withTag(3);
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? std::vector<std::string>{} : records.front()->calls;
    }
};

// Returns the first drawArrays call with its vertex data, or an empty string if there is none,
// which here means plain drawing.
std::string stripDraw(const std::vector<std::string>& calls) {
    auto found = std::find_if(calls.begin(), calls.end(),
                              [](const std::string& call) { return call.rfind("drawArrays", 0) == 0; });
    return found == calls.end() ? std::string() : *found;
}

TEST_F(KXSpriteTest, LoadsItsImageOrFails) {
    KXSprite* sprite = KXSprite::create("icon.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_EQ(sprite->getVBO(), 0u);
    EXPECT_EQ(KXSprite::create("missing.png"), nullptr);
}

TEST_F(KXSpriteTest, WithoutABufferDrawsAsAPlainSprite) {
    KXSprite* sprite = KXSprite::create("icon.png");
    EXPECT_EQ(stripDraw(drawCalls(sprite)), "");
    EXPECT_TRUE(DrawLog::screen().withTag(3).front()->hasQuad);
}

TEST_F(KXSpriteTest, DrawsTheUploadedQuadFromItsBufferAsAStrip) {
    KXSprite* sprite = KXSprite::create("icon.png");
    sprite->updateVBO();
    EXPECT_NE(sprite->getVBO(), 0u);
    // The strip runs top left, bottom left, top right, bottom right over the 40 by 30 image, with
    // v at 0 along the top.
    EXPECT_EQ(stripDraw(drawCalls(sprite)),
              "drawArrays TRIANGLE_STRIP 0 4 a_position=[(0,30,0),(0,0,0),(40,30,0),(40,0,0)] "
              "a_color=[(255,255,255,255),(255,255,255,255),(255,255,255,255),(255,255,255,255)] "
              "a_texCoord=[(0,0),(0,1),(1,0),(1,1)]");
}

TEST_F(KXSpriteTest, UploadsAgainWhenItsTransformChanges) {
    KXSprite* sprite = KXSprite::create("icon.png");
    sprite->updateVBO();
    drawCalls(sprite);
    // Opacity alone does not trigger an upload, so the drawn alpha stays 255. The move below does,
    // and it carries the new alpha of 0 along.
    sprite->setOpacity(0);
    EXPECT_NE(stripDraw(drawCalls(sprite)).find("a_color=[(255,255,255,255),"), std::string::npos)
        << "the buffer keeps what was uploaded";
    sprite->setPosition(5, 5);
    EXPECT_NE(stripDraw(drawCalls(sprite)).find("a_color=[(255,255,255,0),"), std::string::npos);
}

TEST_F(KXSpriteTest, DeletingTheBufferGoesBackToPlainDrawingAndDestructionDeletesIt) {
    KXSprite* sprite = KXSprite::create("icon.png");
    sprite->updateVBO();
    sprite->deleteVBO();
    EXPECT_EQ(sprite->getVBO(), 0u);
    EXPECT_EQ(stripDraw(drawCalls(sprite)), "");

    auto* kept = new KXSprite();
    kept->updateVBO();
    // The name has to be read before release, which destroys the sprite and its buffer.
    const std::string expected = "deleteBuffer " + std::to_string(kept->getVBO());
    // Clearing the log leaves only the calls made by the destruction to search.
    DrawLog::screen().clear();
    kept->release();
    const auto& loose = DrawLog::screen().looseCalls();
    EXPECT_NE(std::find(loose.begin(), loose.end(), expected), loose.end());
}

}  // namespace
