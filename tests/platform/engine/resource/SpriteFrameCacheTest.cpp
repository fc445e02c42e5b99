/*
 * Checks how sprite sheets, single frames and animations are loaded, cached, shared and dropped. A
 * sheet's plist gives the frame rectangles, its texture comes from the texture cache, and
 * animations look their frames up by name in the frame cache. The fixture writes one sheet with
 * two frames and registers virtual images for its texture, so no real picture is decoded.
 * Lifetimes follow reference counts, which is why some tests retain a frame or drain the pool
 * before looking at what a cache still holds.
 */
#include "ResourceFixture.h"
#include "engine/resource/SpriteFrameCache.h"

using engine::AnimationCache;
using engine::Image;
using engine::PixelFormat;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::TextureCache;

namespace {

// Builds one frame's plist entry. An empty source size leaves the key out altogether, which is how
// a test gets a frame whose source size falls back to that of its rect.
std::string frameEntry(const std::string& name, const std::string& rect, bool rotated = false,
                       const std::string& offset = "{0,0}", const std::string& sourceSize = "") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           (sourceSize.empty() ? "" : "<key>sourceSize</key><string>" + sourceSize + "</string>") + "</dict>";
}

class SpriteFrameCacheTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The sheet names its texture as town.png, relative to its own folder, so the image is
        // registered under sheets/. The second image serves the tests that pass a texture name of
        // their own.
        Image::registerVirtualImage("sheets/town.png", 256, 128);
        Image::registerVirtualImage("sheets/town_alt.png", 256, 128);
        write(
            "sheets/town.plist",
            plist("<dict><key>frames</key><dict>" +
                  frameEntry("hall.png", "{{2,4},{60,40}}", true, "{1,-2}", "{64,48}") +
                  frameEntry("wall.png", "{{70,0},{20,20}}") +
                  "</dict><key>metadata</key><dict><key>textureFileName</key><string>town.png</string></dict></dict>"));
    }
    SpriteFrameCache& frames() { return *SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, SheetFramesCarryRectRotationOffsetAndSourceSize) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    SpriteFrame* hall = frames().spriteFrameByName("hall.png");
    ASSERT_NE(hall, nullptr);
    // The rect keeps the width and height written in the file; rotation is reported separately and
    // does not swap them.
    EXPECT_EQ(hall->getRect(), engine::Rect(2, 4, 60, 40));
    EXPECT_TRUE(hall->isRotated());
    EXPECT_EQ(hall->getOffset(), engine::Point(1, -2));
    EXPECT_EQ(hall->getOriginalSize(), engine::Size(64, 48));
    EXPECT_EQ(hall->getTexture(), TextureCache::getInstance()->textureForKey("sheets/town.png"));
    SpriteFrame* wall = frames().spriteFrameByName("wall.png");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getOriginalSize(), engine::Size(20, 20));  // untrimmed: the rect's own size
    EXPECT_EQ(frames().spriteFrameByName("gate.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SheetAlreadyLoadedIsSkippedAndKeepsItsTextureFormat) {
    // The default is read when the texture is made, so it has to be set before the sheet loads.
    // Changing it back afterwards must not affect the loaded texture.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    SpriteFrame* hall = frames().spriteFrameByName("hall.png");
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    engine::FileUtils::getInstance()->setReadFailure("sheets/town.plist", true);  // a second read would fail
    // Succeeds although reading is made to fail, because a loaded sheet returns early. The other
    // texture name is ignored too, so that image never enters the texture cache.
    EXPECT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist", "sheets/town_alt.png"));
    EXPECT_EQ(frames().spriteFrameByName("hall.png"), hall);
    EXPECT_EQ(hall->getTexture()->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("sheets/town_alt.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, SheetWithoutItsImageOrFramesAddsNothingAndCanBeRetried) {
    Image::unregisterVirtualImage("sheets/town.png");
    // The plist itself is readable, but without its texture no frame may be added and the sheet
    // must not be marked as loaded. Otherwise the retry below, with another image, would be
    // skipped.
    EXPECT_FALSE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    EXPECT_FALSE(frames().isSheetLoaded("sheets/town.plist"));
    EXPECT_EQ(frames().frameCount(), 0u);
    EXPECT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist", "sheets/town_alt.png"));
    EXPECT_EQ(frames().frameCount(), 2u);
    write("bad.plist", plist("<dict><key>frames</key>"));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("bad.plist"));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("missing.plist"));
}

TEST_F(SpriteFrameCacheTest, RemovingASheetsFramesLetsItLoadAgain) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    SpriteFrame* held = frames().spriteFrameByName("wall.png");
    held->retain();
    pool.drain();  // a frame later: only the cache and the holder keep frames
    // Unused means that only the cache holds a reference. hall.png has no other and goes, while
    // wall.png stays through the test's own retain. Without the drain, pending references could
    // make both look used.
    frames().removeUnusedSpriteFrames();
    EXPECT_EQ(frames().spriteFrameByName("hall.png"), nullptr);
    EXPECT_EQ(frames().spriteFrameByName("wall.png"), held);
    // Losing one of its frames is enough for the sheet to count as not loaded, so the next call
    // reads it again and brings hall.png back.
    EXPECT_FALSE(frames().isSheetLoaded("sheets/town.plist"));
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    EXPECT_NE(frames().spriteFrameByName("hall.png"), nullptr);
    frames().removeSpriteFramesFromFile("sheets/town.plist");
    EXPECT_EQ(frames().frameCount(), 0u);
    // The removal took the frame out of the cache but not away from its holder. This gives back
    // the last reference, which the leak check in teardown depends on.
    held->release();
}

TEST_F(SpriteFrameCacheTest, FramesAddedByNameAndTexturePurgeKeepsLiveFrames) {
    Texture2D* texture = TextureCache::getInstance()->addImage("sheets/town.png");
    SpriteFrame* possession = SpriteFrame::create(texture, engine::Rect(0, 0, 10, 10));
    frames().addSpriteFrame(possession, "possession_1");
    EXPECT_EQ(frames().spriteFrameByName("possession_1"), possession);
    // Without this reference nothing but the pool would keep the frame once its cache is
    // destroyed.
    possession->retain();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    // Asking for the instance again makes a new, empty cache, so the old name is unknown.
    EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("possession_1"), nullptr);
    EXPECT_EQ(possession->getTexture()->getPixelsWide(), 256);  // the frame keeps its texture alive
    possession->release();
}

TEST_F(SpriteFrameCacheTest, AnimationsFromAFileUseTheFrameCache) {
    // hall_idle mixes both ways to list a frame: a plain name, which lasts one delay unit, and a
    // dictionary with its own number of units. gate.png is in no sheet.
    write("anims.plist",
          plist("<dict><key>animations</key><dict>"
                "<key>hall_idle</key><dict><key>delayPerUnit</key><real>0.1</real><key>frames</key><array>"
                "<string>hall.png</string><dict><key>spriteframe</key><string>wall.png</string>"
                "<key>delayUnits</key><real>3</real></dict><string>gate.png</string></array></dict>"
                "<key>empty</key><dict><key>frames</key><array><string>gate.png</string></array></dict>"
                "</dict><key>properties</key><dict><key>spritesheets</key><array>"
                "<string>sheets/town.plist</string></array></dict></dict>"));
    AnimationCache& animations = *AnimationCache::getInstance();
    // The test never loads the sheet itself; the spritesheets list in the file makes the frames
    // available.
    ASSERT_TRUE(animations.addAnimationsWithFile("anims.plist"));
    engine::Animation* idle = animations.animationByName("hall_idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->getFrames().size(), 2u);  // the missing frame is left out
    EXPECT_EQ(idle->getFrames()[0]->getSpriteFrame(), frames().spriteFrameByName("hall.png"));
    // One unit for hall.png and three for wall.png make 4 x 0.1 = 0.4 seconds. The missing frame
    // adds no time.
    EXPECT_FLOAT_EQ(idle->getDuration(), 0.4f);
    // Its only frame is missing, so no animation is stored at all.
    EXPECT_EQ(animations.animationByName("empty"), nullptr);
    animations.removeAnimationByName("hall_idle");
    EXPECT_EQ(animations.animationByName("hall_idle"), nullptr);
    EXPECT_FALSE(animations.addAnimationsWithFile("missing.plist"));
}

TEST_F(SpriteFrameCacheTest, TheMissingFrameProviderStandsInOnlyForTheNamesItAnswers) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    EXPECT_EQ(frames().spriteFrameByName("unit_3_0.png"), nullptr);  // off by default
    std::vector<std::string> asked;
    // The provider is static and this one refers to a local vector, so it is taken out again at
    // the end of the test.
    SpriteFrameCache::setMissingFrameProvider([&asked](const std::string& name) -> std::optional<engine::Size> {
        asked.push_back(name);
        // With a start position of 0, rfind matches only at the beginning, which makes this a
        // prefix test.
        if (name.rfind("unit_", 0) != 0) return std::nullopt;
        return engine::Size(24, 36);
    });
    SpriteFrame* hall = frames().spriteFrameByName("hall.png");
    // The same name failed before the provider was set. That miss was not remembered, so the
    // provider now gets its chance.
    SpriteFrame* unit = frames().spriteFrameByName("unit_3_0.png");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getRect(), engine::Rect(0, 0, 24, 36));
    EXPECT_EQ(unit->getTexture()->getPixelsWide(), 24);
    EXPECT_EQ(frames().spriteFrameByName("unit_3_0.png"), unit);  // kept, asked once
    EXPECT_EQ(frames().spriteFrameByName("gate.png"), nullptr);
    EXPECT_EQ(hall->getRect().size, engine::Size(60, 40));  // held frames are never asked about

    AnimationCache& animations = *AnimationCache::getInstance();
    engine::Animation* walk = animations.animationByName("unit_3_walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->getFrames().size(), 1u);
    EXPECT_EQ(walk->getFrames()[0]->getSpriteFrame()->getRect().size, engine::Size(24, 36));
    EXPECT_FLOAT_EQ(walk->getDuration(), AnimationCache::kStandInDelay);
    EXPECT_EQ(animations.animationByName("unit_3_walk"), walk);
    EXPECT_EQ(animations.animationByName("castle_idle"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"unit_3_0.png", "gate.png", "unit_3_walk", "castle_idle"}));
    SpriteFrameCache::setMissingFrameProvider(nullptr);
    EXPECT_EQ(frames().spriteFrameByName("unit_4_0.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AnimationFromFramesWithIntervalDelay) {
    ASSERT_TRUE(frames().addSpriteFramesWithFile("sheets/town.plist"));
    std::vector<SpriteFrame*> list{frames().spriteFrameByName("hall.png"), frames().spriteFrameByName("wall.png")};
    // The delay is 120 x 0.001 = 0.12 seconds per frame, so two frames last 0.24.
    engine::Animation* walk = engine::Animation::createWithSpriteFrames(list, 120 * 0.001f);
    AnimationCache::getInstance()->addAnimation(walk, "unit_1_walk_1");
    EXPECT_EQ(AnimationCache::getInstance()->animationByName("unit_1_walk_1"), walk);
    EXPECT_FLOAT_EQ(walk->getDuration(), 0.24f);
    EXPECT_EQ(walk->getLoops(), 1u);
    EXPECT_FALSE(walk->getRestoreOriginalFrame());
}

}  // namespace
