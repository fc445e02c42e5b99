/*
 * Checks how the 1280 x 720 design area is fitted into a window, which running scene counts as the
 * root scene, and how a localized image name is completed. Window cases resize the fixture's view
 * and compare scale and offsets, while the other tests change the running scene or register an
 * image first and then query KXUtil.
 */
#include <gtest/gtest.h>

#include "UtilFixture.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

using GeometryTest = utiltest::UtilTest;

struct WindowCase {
    float width;
    float height;
    float scale;
    float offsetX;
    float offsetY;
};

class RootScale : public GeometryTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(RootScale, FitsTheDesignAreaAndCentresIt) {
    const WindowCase& c = GetParam();
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(c.width, c.height);
    // Starts from a factor other than 1, so that the later check proves getRootScale itself puts
    // it back to 1.
    director->setContentScaleFactor(2.0f);
    float x = -1;
    float y = -1;
    EXPECT_FLOAT_EQ(KXUtil::getRootScale(&x, &y), c.scale);
    EXPECT_FLOAT_EQ(x, c.offsetX);
    EXPECT_FLOAT_EQ(y, c.offsetY);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(KXUtil::getRootScale(nullptr, nullptr), c.scale);
}

// The scale is the smaller of width / 1280 and height / 720, and each offset is half the space
// left over: 2400 x 1080 gives min(1.875, 1.5) = 1.5 and (2400 - 1920) / 2 = 240. In the last case
// about 0.03 points remain vertically, yet the expected offset is a whole 0.
INSTANTIATE_TEST_SUITE_P(Windows, RootScale,
                         ::testing::Values(WindowCase{1280, 720, 1, 0, 0}, WindowCase{1920, 1080, 1.5f, 0, 0},
                                           WindowCase{2400, 1080, 1.5f, 240, 0}, WindowCase{1024, 768, 0.8f, 0, 96},
                                           WindowCase{1280.6f, 720.4f, 1280.6f / 1280, 0, 0}));

TEST_F(GeometryTest, TheRootSceneIsTheRunningRootSceneOnly) {
    EXPECT_EQ(KXUtil::getRootScene(), nullptr);
    runScene();
    EXPECT_EQ(KXUtil::getRootScene(), nullptr);
    KXRootScene* root = KXRootScene::create();
    engine::Director::getInstance()->replaceScene(root);
    step();
    EXPECT_EQ(KXUtil::getRootScene(), root);
    EXPECT_EQ(KXUtil::calcFullScreenSize(), engine::Size(16384, 16384));
}

TEST_F(GeometryTest, LocalizedImagesCarryTheLanguageCode) {
    addImage("title_logo_ja.png", 30, 10);
    EXPECT_EQ(KXUtil::getLocalizedImage("title_logo_")->getContentSize(), engine::Size(30, 10));
}

}  // namespace
