/*
 * Checks the two stretchable frames, each built from its own image with a fixed centre rectangle.
 * The requested size becomes the content size, while the original size stays that of the image.
 * Images are registered per test, so a test that registers none sees creation fail.
 */
#include <gtest/gtest.h>

#include "DrawingTest.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "shell/KXScaleSprite.h"

using namespace engine;

namespace {

class KXScaleSpriteTest : public DrawingTest {};

TEST_F(KXScaleSpriteTest, WindowStretchesTheDefaultFrameAroundItsCentre) {
    Image::registerVirtualImage("defaultWindow.png", 32, 32);
    KXScaleSprite* window = KXScaleSprite::createWithSize(Size(200, 100));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getContentSize(), Size(200, 100));
    // The margins are equal: 32 - 7 - 18 leaves 7 on the far side too.
    EXPECT_EQ(window->getCenterRect(), Rect(7, 7, 18, 18));
    EXPECT_EQ(window->getOriginalSize(), Size(32, 32));
    // The corner keeps the frame's 7 points; the centre takes the rest.
    EXPECT_EQ(window->piece(0)->getTextureRect().size, Size(7, 7));
    EXPECT_FLOAT_EQ(window->piece(4)->boundingBox().size.width, 200 - 7 - 7);
}

TEST_F(KXScaleSpriteTest, MagicFrameUsesTheCardFrame) {
    Image::registerVirtualImage("magic_frame.png", 64, 64);
    Scale9Sprite* frame = KXScaleSprite::createMagicFrame(Size(300, 400));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), Size(300, 400));
    // Here 28 + 8 + 28 = 64, so only the middle 8 points stretch.
    EXPECT_EQ(frame->getCenterRect(), Rect(28, 28, 8, 8));
    EXPECT_EQ(frame->getOriginalSize(), Size(64, 64));
}

TEST_F(KXScaleSpriteTest, MissingImagesGiveNoFrame) {
    EXPECT_EQ(KXScaleSprite::createWithSize(Size(10, 10)), nullptr);
    EXPECT_EQ(KXScaleSprite::createMagicFrame(Size(10, 10)), nullptr);
}

}  // namespace
