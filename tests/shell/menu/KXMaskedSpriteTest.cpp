/*
 * Checks a sprite that draws a colour texture through a second mask texture. Sprites are built
 * from a base name, from two textures or from two frames. The drawing tests put one into the
 * running scene, step the director once and read the GL calls back from the draw log by tag. The
 * shader program is shared through the shader cache, so the failure switch has to be set before a
 * sprite is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuTest.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "shell/KXMaskedSprite.h"

using namespace engine;

namespace {

// Registers a matching colour and mask image under the base name "gate", which most tests here
// load by that name.
class KXMaskedSpriteTest : public MenuTest {
protected:
    KXMaskedSpriteTest() {
        Image::registerVirtualImage("gate.pkm", 64, 32, ImageFormat::Pkm);
        Image::registerVirtualImage("gate_mask.pkm", 64, 32, ImageFormat::Pkm);
    }
    // The failure switch is static and would outlive the test, so it is turned off here even for
    // tests that never set it.
    ~KXMaskedSpriteTest() override { GLProgram::setCompileFailure(false); }

    // The GL calls of the sprite's draw, without the vertex data.
    std::vector<std::string> drawnCalls(Node* node) {
        // The tag is how the node's own record is picked out of everything drawn in the frame.
        node->setTag(7);
        m_scene->addChild(node);
        director()->step();
        auto records = DrawLog::screen().withTag(7);
        EXPECT_EQ(records.size(), 1u);
        std::vector<std::string> calls;
        // Vertex attributes follow the call text after " a_". A call without them gives npos, so
        // substr keeps it whole.
        for (const std::string& call : records.front()->calls) calls.push_back(call.substr(0, call.find(" a_")));
        return calls;
    }

    // Going through the cache gives back the object the sprite already loaded, which is why the
    // tests can compare texture pointers.
    static Texture2D* texture(const std::string& name) { return TextureCache::getInstance()->addImage(name); }
};

TEST_F(KXMaskedSpriteTest, LoadsTheColourAndMaskFilesOfAName) {
    KXMaskedSprite* sprite = KXMaskedSprite::create("gate");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), texture("gate.pkm"));
    EXPECT_EQ(sprite->getMaskTexture(), texture("gate_mask.pkm"));
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
}

TEST_F(KXMaskedSpriteTest, IsNullWhenEitherFileIsMissing) {
    // "door" has a colour file but no mask and "wall" a mask but no colour file, so both halves of
    // the lookup are shown to be required.
    Image::registerVirtualImage("door.pkm", 8, 8, ImageFormat::Pkm);
    EXPECT_EQ(KXMaskedSprite::create("door"), nullptr);
    Image::registerVirtualImage("wall_mask.pkm", 8, 8, ImageFormat::Pkm);
    EXPECT_EQ(KXMaskedSprite::create("wall"), nullptr);
}

TEST_F(KXMaskedSpriteTest, DrawsTheColourOnUnitZeroAndTheMaskOnUnitOne) {
    KXMaskedSprite* sprite = KXMaskedSprite::create("gate");
    const std::string colour = std::to_string(sprite->getTexture()->getName());
    const std::string mask = std::to_string(sprite->getMaskTexture()->getName());
    GLProgram* program = ShaderCache::getInstance()->programForKey(KXMaskedSprite::kShaderKey);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(sprite->getShaderProgram(), program);

    std::vector<std::string> calls = drawnCalls(sprite);
    const std::string use = "useProgram " + std::to_string(program->getProgram());
    // Gives the index of a call's first occurrence, or calls.size() when it is absent, so the
    // assertion below also proves that the program was bound at all.
    auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    ASSERT_LT(at(use), static_cast<long>(calls.size()));
    EXPECT_LT(at(use), at("bindTexture unit=0 " + colour));
    EXPECT_LT(at("bindTexture unit=0 " + colour), at("bindTexture unit=1 " + mask));
    EXPECT_LT(at("bindTexture unit=1 " + mask), at("drawArrays TRIANGLE_STRIP 0 4"));
    // Binding the mask leaves unit 1 active. Switching back to unit 0 keeps later code that binds
    // without choosing a unit from replacing the mask's binding.
    EXPECT_EQ(calls.back(), "activeTexture 0");
    // Sampler uniforms hold texture unit numbers, not texture names, hence 0 and 1.
    EXPECT_EQ(program->uniformValues("u_texture_rgb"), std::vector<float>{0});
    EXPECT_EQ(program->uniformValues("u_texture_mask"), std::vector<float>{1});
}

TEST_F(KXMaskedSpriteTest, SharesOneProgramBuiltByTheFirstSprite) {
    KXMaskedSprite* first = KXMaskedSprite::create("gate");
    // The second sprite takes the overload for ready textures, so both ways of creating one must
    // end at the same cached program.
    KXMaskedSprite* second = KXMaskedSprite::create(texture("gate.pkm"), texture("gate_mask.pkm"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getShaderProgram(), second->getShaderProgram());
    const std::string& fragment = first->getShaderProgram()->fragmentSource();
    EXPECT_NE(fragment.find("u_texture_mask"), std::string::npos);
}

TEST_F(KXMaskedSpriteTest, FromFramesShowsTheFrameAndMasksWithTheWholeMaskTexture) {
    SpriteFrame* frame = SpriteFrame::create(texture("gate.pkm"), Rect(16, 0, 32, 32));
    // The mask frame covers just 8 x 8 of a 64 x 32 texture; the sprite takes the frame's texture
    // as its mask, while the colour frame's rectangle becomes the texture rectangle.
    SpriteFrame* maskFrame = SpriteFrame::create(texture("gate_mask.pkm"), Rect(0, 0, 8, 8));
    KXMaskedSprite* sprite = KXMaskedSprite::create(frame, maskFrame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTextureRect(), Rect(16, 0, 32, 32));
    EXPECT_EQ(sprite->getMaskTexture(), texture("gate_mask.pkm"));
}

TEST_F(KXMaskedSpriteTest, ReplacingTheMaskReleasesTheOldOne) {
    KXMaskedSprite* sprite = KXMaskedSprite::create("gate");
    Texture2D* oldMask = sprite->getMaskTexture();
    // The count is compared with its earlier value because others may hold the texture too; the
    // swap must give up exactly one reference.
    const unsigned int held = oldMask->retainCount();
    Image::registerVirtualImage("other_mask.pkm", 64, 32, ImageFormat::Pkm);
    sprite->setMaskTexture(texture("other_mask.pkm"));
    EXPECT_EQ(oldMask->retainCount(), held - 1);
    sprite->setMaskTexture(nullptr);
    EXPECT_EQ(sprite->getMaskTexture(), nullptr);
}

TEST_F(KXMaskedSpriteTest, DrawsNothingWhenTheProgramDoesNotBuild) {
    // Set before create, since the first sprite builds the program. Creation still succeeds, the
    // cache has nothing under the key, and the node's draw record is there but holds no calls.
    GLProgram::setCompileFailure(true);
    KXMaskedSprite* sprite = KXMaskedSprite::create("gate");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(ShaderCache::getInstance()->programForKey(KXMaskedSprite::kShaderKey), nullptr);
    EXPECT_TRUE(drawnCalls(sprite).empty());
}

}  // namespace
