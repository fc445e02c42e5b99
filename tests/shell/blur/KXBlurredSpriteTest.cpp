/*
 * Checks the Gaussian blur sprite, the blurred sprite that shows a blurred picture, and what each
 * falls back to when a step fails. The fixture registers a virtual picture of 200 by 100, so the
 * tests need no file and expect inverse sizes of 1/200 and 1/100. Compile and render texture
 * failures are switched on through static setters, before the sprite is created. The shader cache
 * is the shared state through which the tests find the blur program.
 */
#include <gtest/gtest.h>

#include "engine/core/FullReset.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/RenderTexture.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "shell/KXBlurredSprite.h"
#include "shell/KXGaussianSprite.h"
#include "support/EngineTest.h"

namespace {

class BlurTest : public testsupport::EngineTest {
protected:
    // Width and height differ so that swapping the two would fail the size checks.
    BlurTest() { engine::Image::registerVirtualImage("field.png", 200, 100); }
    // The static failure switches outlive the fixture object, so they are turned off here;
    // otherwise the next test would start with them on.
    ~BlurTest() override {
        engine::GLProgram::setCompileFailure(false);
        engine::RenderTexture::setCreationFailure(false);
        engine::resetEngineForTesting();
    }
};

TEST_F(BlurTest, GaussianSpriteUsesSharedBlurProgramWithInverseTextureSize) {
    KXGaussianSprite* sprite = KXGaussianSprite::create("field.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getInvWidth(), 1.0f / 200.0f);
    EXPECT_FLOAT_EQ(sprite->getInvHeight(), 1.0f / 100.0f);
    EXPECT_TRUE(sprite->getTexture()->isLinearFilter());

    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(KXGaussianSprite::kShaderKey);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), program);
    EXPECT_EQ(program->attributes().at("a_position"), 0u);
    EXPECT_EQ(program->attributes().at("a_color"), 1u);
    EXPECT_EQ(program->attributes().at("a_texCoord"), 2u);
    // Looks for one sample of the blur in the source text: four inverse widths to the left,
    // weighted 0.05.
    EXPECT_NE(program->fragmentSource().find("u_invSize * vec2(-4.0, 0.0)) * 0.05"), std::string::npos);

    sprite->draw();
    EXPECT_EQ(program->uniformValues("u_invSize"), (std::vector<float>{1.0f / 200.0f, 1.0f / 100.0f}));

    // Getting the same pointer again shows that sprites share one cached program instead of each
    // holding its own.
    KXGaussianSprite* second = KXGaussianSprite::create("field.png");
    EXPECT_EQ(second->getShaderProgram(), program);
}

TEST_F(BlurTest, ZeroDimensionGivesZeroInverse) {
    KXGaussianSprite* sprite = KXGaussianSprite::create("field.png");
    // A plain 1 / 0 would be infinite, so the width must give 0 instead, while the height still
    // gives 1 / 50 = 0.02.
    sprite->setTextureSize(0.0f, 50.0f);
    EXPECT_FLOAT_EQ(sprite->getInvWidth(), 0.0f);
    EXPECT_FLOAT_EQ(sprite->getInvHeight(), 0.02f);
}

TEST_F(BlurTest, MissingFileGivesNoGaussianSprite) {
    EXPECT_EQ(KXGaussianSprite::create("nowhere.png"), nullptr);
}

TEST_F(BlurTest, FailedCompileKeepsDefaultProgram) {
    // Set before create so that the blur program cannot be built. The sprite is still returned,
    // and the cache holds nothing under the blur key.
    engine::GLProgram::setCompileFailure(true);
    KXGaussianSprite* sprite = KXGaussianSprite::create("field.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(),
              engine::ShaderCache::getInstance()->programForKey(engine::ShaderCache::kPositionTextureColor));
    EXPECT_EQ(engine::ShaderCache::getInstance()->programForKey(KXGaussianSprite::kShaderKey), nullptr);
}

TEST_F(BlurTest, BlurredSpriteShowsFlippedRenderTextureOfSourceSize) {
    engine::Texture2D* source = engine::TextureCache::getInstance()->addImage("field.png");
    KXBlurredSprite* sprite = KXBlurredSprite::create("field.png", 3);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_NE(sprite->getTexture(), source);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 200);
    EXPECT_EQ(sprite->getTexture()->getPixelsHigh(), 100);
    // A render texture's rows run bottom up, so the sprite has to flip the picture to show it
    // upright.
    EXPECT_TRUE(sprite->isFlipY());
}

TEST_F(BlurTest, BlurPassesDrawThroughBlurProgramAtRenderTextureSize) {
    engine::Sprite* source = engine::Sprite::create("field.png");
    source->setPosition(engine::Point(40.0f, 30.0f));
    engine::Texture2D* blurred = KXBlurredSprite::blur(source, 2);
    ASSERT_NE(blurred, nullptr);
    // The blur changes the source itself: the x of 40 set above is now 0, so a caller that needs
    // the old position must save it first.
    EXPECT_EQ(source->getPosition().x, 0.0f);
    EXPECT_EQ(source->getAnchorPoint().x, 0.0f);
    EXPECT_TRUE(source->getTexture()->isLinearFilter());

    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(KXGaussianSprite::kShaderKey);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->uniformValues("u_invSize"), (std::vector<float>{1.0f / 200.0f, 1.0f / 100.0f}));
}

// The parameter picks why there is no blurred image: true makes render texture creation fail with
// 2 passes asked for, false asks for 0 passes while creation works.
class PlainFallbackTest : public BlurTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PlainFallbackTest, NoBlurredImageShowsPlainUnflippedSource) {
    const bool failRenderTexture = GetParam();
    engine::RenderTexture::setCreationFailure(failRenderTexture);
    engine::Texture2D* source = engine::TextureCache::getInstance()->addImage("field.png");
    KXBlurredSprite* sprite = KXBlurredSprite::create(source, failRenderTexture ? 2 : 0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), source);
    EXPECT_FALSE(sprite->isFlipY());
}

INSTANTIATE_TEST_SUITE_P(RenderTextureFailureOrZeroPasses, PlainFallbackTest, ::testing::Bool());

TEST_F(BlurTest, MissingFileStillGivesAnEmptySprite) {
    KXBlurredSprite* sprite = KXBlurredSprite::create("nowhere.png", 2);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

}  // namespace
