/*
 * Covers how KXUtil turns an image name into a sprite: lookup in the frame cache and among the
 * image files, the 16-bit list, swapping and removing textures, and the search for a file
 * extension. Later tests check the icon names chosen by resource type and the composite guide and
 * unit sprites. Test images are registered by name and frames are put straight into the cache, so
 * each case decides which source can answer a lookup.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilFixture.h"
#include "core/KXLowImageList.h"
#include "core/KXTextureCache.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Texture2D.h"
#include "shell/KXUtil.h"

namespace {

using engine::Point;
using engine::Size;
using SpriteTest = utiltest::UtilTest;

// Failure is reported by a sprite without texture and with zero size, not by a null pointer, so
// callers that need to know must ask isExistSprite.
TEST_F(SpriteTest, AnImageFoundNowhereOrANullNameGivesAnEmptySprite) {
    for (const char* name : {"no_such_image.png", static_cast<const char*>(nullptr)}) {
        engine::Sprite* sprite = KXUtil::sprite(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size::ZERO);
    }
    EXPECT_FALSE(KXUtil::isExistSprite("no_such_image.png"));
    EXPECT_FALSE(KXUtil::isExistSprite(nullptr));
}

TEST_F(SpriteTest, ACachedFrameWinsOverTheFileOfTheSameName) {
    // Frame and file share a name but differ in size, so a content size of 30 x 20 instead of 64 x
    // 64 tells which one was used.
    engine::SpriteFrame* frame = addFrame("coin.png", 30, 20);
    addImage("coin.png", 64, 64);
    engine::Sprite* sprite = KXUtil::sprite("coin.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    addImage("file_only.png", 12, 14);
    EXPECT_EQ(KXUtil::sprite("file_only.png")->getContentSize(), Size(12, 14));
    EXPECT_TRUE(KXUtil::isExistSprite("file_only.png"));
    EXPECT_TRUE(KXUtil::isExistSprite("coin.png"));
}

TEST_F(SpriteTest, ImagesOfTheSixteenBitListLoadInRGBA4444AndLeaveTheDefaultAlone) {
    // The list is a gzipped text with one name per line and has to be written before load() reads
    // it.
    m_env.write(KXLowImageList::kListFile, coretest::gzip("small.png\n"));
    KXLowImageList::load();
    addImage("small.png", 8, 8);
    addImage("large.png", 8, 8);
    // With the 16-bit default off, only membership of the list can explain RGBA4444 for the small
    // image. The default is checked again afterwards because loading a listed image must not
    // change the format of later ones.
    KXTextureCache::setDefault16Bit(false);
    EXPECT_EQ(KXUtil::sprite("small.png")->getTexture()->getPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_EQ(KXUtil::sprite("large.png")->getTexture()->getPixelFormat(), engine::PixelFormat::RGBA8888);
    EXPECT_FALSE(KXTextureCache::isDefault16Bit());
    // The list is reached through static calls, so it is emptied here to leave no names behind.
    KXLowImageList::clearList();
}

// Flip and colour go back to their defaults, while the anchor survives because the owner's layout
// depends on it. Both a plain file and a cached frame can be the new image.
TEST_F(SpriteTest, ReplacingTheImageResetsTheSpriteButKeepsItsAnchor) {
    addImage("before.png", 10, 10);
    addImage("after.png", 40, 30);
    engine::Sprite* sprite = KXUtil::sprite("before.png");
    sprite->setAnchorPoint(Point(0, 1));
    sprite->setFlipX(true);
    sprite->setColor(engine::Color3B::RED);
    ASSERT_TRUE(KXUtil::replaceSprite("after.png", sprite));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), Point(0, 1));
    EXPECT_FALSE(sprite->isFlipX());
    EXPECT_EQ(sprite->getColor(), engine::Color3B::WHITE);

    engine::SpriteFrame* frame = addFrame("framed.png", 5, 6);
    ASSERT_TRUE(KXUtil::replaceSprite("framed.png", sprite));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // A failed replacement returns false and leaves the sprite showing the frame it had.
    EXPECT_FALSE(KXUtil::replaceSprite("missing.png", sprite));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_FALSE(KXUtil::replaceSprite("after.png", nullptr));
}

TEST_F(SpriteTest, RemovingTheTextureLeavesASpriteThatDrawsNothing) {
    addImage("full.png", 10, 10);
    engine::Sprite* sprite = KXUtil::sprite("full.png");
    KXUtil::removeTexture(sprite);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTextureRect().size, Size::ZERO);
    KXUtil::removeTexture(nullptr);
}

// Names are added from the lowest priority to the highest, so each step has to displace the
// previous answer. Any source counts as present: a registered image, a cached frame or a file in
// the resource directory. With no match the result is an empty string, not null.
TEST_F(SpriteTest, ImageNamesTryPngWebpJpgJpegInThatOrder) {
    EXPECT_STREQ(KXUtil::getImageName("hero"), "");
    addImage("hero.jpeg", 4, 4);
    EXPECT_STREQ(KXUtil::getImageName("hero"), "hero.jpeg");
    addImage("hero.jpg", 4, 4);
    EXPECT_STREQ(KXUtil::getImageName("hero"), "hero.jpg");
    addFrame("hero.webp", 4, 4);
    EXPECT_STREQ(KXUtil::getImageName("hero"), "hero.webp");
    m_env.write("hero.png", "any bytes: only the name's presence counts");
    EXPECT_STREQ(KXUtil::getImageName("hero"), "hero.png");
    EXPECT_EQ(KXUtil::spriteWithoutExtension("nothing")->getTexture(), nullptr);
}

TEST_F(SpriteTest, ResourceIconsByType) {
    const char* const icons[] = {"",           "ether.png", "coin.png", "crystal.png", "icon_lottery_point.png",
                                 "elixir.png", ""};
    // Types 0 and 6 lie just outside the known range of 1 to 5 and give an empty name.
    for (int type = 0; type <= 6; ++type) EXPECT_STREQ(KXUtil::getResourceImageName(type), icons[type]) << type;
    EXPECT_STREQ(KXUtil::getResourceCapIconName(1), "production_pan.png");
    EXPECT_STREQ(KXUtil::getResourceCapIconName(2), "production_coin.png");
    EXPECT_STREQ(KXUtil::getResourceCapIconName(5), "production_elixir.png");
    EXPECT_STREQ(KXUtil::getResourceCapIconName(3), "");
}

// The default face is part of the base sprite, so only the surprised one is a child, found by its
// tag. Setting it twice must not stack a second child, changing to the default removes it, and an
// unknown face such as 7 adds none.
TEST_F(SpriteTest, TheGuideCharacterSwapsOnlyItsSurprisedFace) {
    engine::Sprite* guide = KXUtil::guidCharacter(KXUtil::kGuidFaceSurprised);
    ASSERT_NE(guide->getChildByTag(KXUtil::kGuidFaceTag), nullptr);
    EXPECT_EQ(guide->getChildByTag(KXUtil::kGuidFaceTag)->getZOrder(), 5);
    KXUtil::changeGuidCharacterFace(guide, KXUtil::kGuidFaceSurprised);
    EXPECT_EQ(guide->getChildrenCount(), 1u);
    KXUtil::changeGuidCharacterFace(guide, KXUtil::kGuidFaceDefault);
    EXPECT_EQ(guide->getChildrenCount(), 0u);
    EXPECT_EQ(KXUtil::guidCharacter(7)->getChildrenCount(), 0u);
}

TEST_F(SpriteTest, UnitIconsCarryTheirBannerAndCounter) {
    addImage("unit_icon_3.png", 100, 120);
    engine::Sprite* small = KXUtil::createCharacterIcon(3, false);
    engine::Node* banner = small->getChildByTag(2);
    ASSERT_NE(banner, nullptr);
    // The small icon's banner hangs by its top left corner, 10 points in from the left and 10
    // below the top: 120 - 10 = 110.
    EXPECT_EQ(banner->getPosition(), Point(10, 110));
    EXPECT_EQ(banner->getAnchorPoint(), Point(0, 1));
    engine::Node* largeBanner = KXUtil::createCharacterIcon(3, true)->getChildByTag(2);
    EXPECT_EQ(largeBanner->getPosition(), Point(8, 40));
    EXPECT_FLOAT_EQ(largeBanner->getScaleX(), 1.6f);

    engine::LabelBMFont* counter = nullptr;
    // The caller picks the counter's tag, here 77, and also receives the label through the last
    // argument, so it can change the number later without a lookup.
    engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(3, 12, 77, &counter);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(icon->getChildByTag(77), counter);
    EXPECT_EQ(counter->getString(), "x12");
    EXPECT_EQ(counter->getPosition(), Point(15, 108));
    EXPECT_EQ(counter->getZOrder(), 5);
}

}  // namespace
