/*
 * Checks how KXTextureCache loads sprite sheets, which pixel format their textures get, and how
 * enciphered sprite files become textures. A typical test writes a sheet, sets what may influence
 * the format (low memory mode, the 16 bit list or a forced load), loads it and reads the format
 * from the frame's texture. The engine's default format is global state that a load may switch for
 * its own use, so many tests also check that it ends as it began. Textures are cached by file
 * name, which makes the first load decide.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CacheFixture.h"
#include "core/KXTextureCache.h"
#include "engine/node/Sprite.h"
#include "support/TestImages.h"

using engine::PixelFormat;

namespace {

// Goes by length and not by a terminator, so the zero bytes of binary data survive in both
// directions.
std::vector<unsigned char> toBytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::string toText(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class TextureCacheTest : public CacheTest {
protected:
    // The group's sheet with one frame "<group>_frame.png".
    void writeGroup(int fileType) const {
        // File and frame names come from the group name: Common gives common.plist, common.png and
        // common_frame.png. The frame name contains the group, so frames of different groups do
        // not collide in the shared cache.
        std::string name = KXTextureCache::getFileTypeName(fileType);
        writeSheet(name + ".plist", name + ".png", {name + "_frame.png"});
    }
    static std::string groupFrame(int fileType) { return KXTextureCache::getFileTypeName(fileType) + "_frame.png"; }
};

}  // namespace

TEST_F(TextureCacheTest, EveryGroupLoadsItsSheetWithItsPngIn32Bit) {
    for (int type = 0; type < KXTextureCache::FileTypeCount; ++type) writeGroup(type);
    for (int type = 0; type < KXTextureCache::FileTypeCount; ++type) {
        KXTextureCache::loadCache(type);
        std::string name = KXTextureCache::getFileTypeName(type);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(groupFrame(type));
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(engine::TextureCache::getInstance()->keyForTexture(frame->getTexture()), name + ".png");
        EXPECT_EQ(frame->getTexture()->getPixelFormat(), PixelFormat::RGBA8888) << name;
    }
    // Each group adds a texture of its own, so 18 also shows that no two groups share a sheet.
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 18u);
    EXPECT_EQ(KXTextureCache::getFileTypeName(KXTextureCache::Grasss), "grasss");
    EXPECT_EQ(KXTextureCache::getFileTypeName(KXTextureCache::Bullet2), "Bullet_2");
    EXPECT_EQ(KXTextureCache::getFileTypeName(KXTextureCache::HeroFrame), "hero_frame");
}

TEST_F(TextureCacheTest, ValuesOutsideTheGroupsLoadNothing) {
    // Valid groups run from 0 to 17. The values cover one below, the first one past the end and
    // one far out.
    for (int type : {-1, 18, 1000}) {
        KXTextureCache::loadCache(type);
        EXPECT_EQ(KXTextureCache::getFileTypeName(type), "");
    }
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->frameCount(), 0u);
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 0u);
}

TEST_F(TextureCacheTest, MissingSheetLoadsNothingAndKeepsTheDefaultFormat) {
    // Set to something other than the usual RGBA8888, so that a reset to the usual value would be
    // noticed.
    engine::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    EXPECT_FALSE(KXTextureCache::checkSpriteFrameCache("absent.plist", "absent.png", false));
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA4444);
}

// Runs once for each starting default, because with only one of them a load that forces a fixed
// default afterwards could go unnoticed.
class LowMemoryLoad : public TextureCacheTest, public ::testing::WithParamInterface<PixelFormat> {};

TEST_P(LowMemoryLoad, EverySheetLoadsIn16BitAndTheDefaultStaysAsItWas) {
    KXSaveData::sharedData()->setLowMemoryMode(true);
    engine::Texture2D::setDefaultAlphaPixelFormat(GetParam());
    writeGroup(KXTextureCache::Common);
    writeGroup(KXTextureCache::Card);
    KXTextureCache::loadCache(KXTextureCache::Common);
    KXTextureCache::loadCache(KXTextureCache::Card);
    EXPECT_EQ(formatOfFrame(groupFrame(KXTextureCache::Common)), PixelFormat::RGBA4444);
    EXPECT_EQ(formatOfFrame(groupFrame(KXTextureCache::Card)), PixelFormat::RGBA4444);
    EXPECT_EQ(defaultFormat(), GetParam());
}

// The format name becomes the end of the test name, so a failure tells which default it started
// from.
INSTANTIATE_TEST_SUITE_P(StartingDefault, LowMemoryLoad,
                         ::testing::Values(PixelFormat::RGBA8888, PixelFormat::RGBA4444),
                         [](const auto& info) { return std::string(engine::pixelFormatName(info.param)); });

TEST_F(TextureCacheTest, ImagesOfThe16BitListAndForcedLoadsUse16Bit) {
    // The list has a plain line, a line with CR LF and an empty line. The CR must be stripped, or
    // logo.png would not match its entry.
    writeGzip("img16.gz", "town.png\nlogo.png\r\n\n");
    KXLowImageList::load();
    // With a 16 bit default, common.png can only come out in 32 bit if the loader picks the format
    // itself instead of taking over the default.
    engine::Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    for (int type : {KXTextureCache::Common, KXTextureCache::Town, KXTextureCache::Logo}) {
        writeGroup(type);
        KXTextureCache::loadCache(type);
    }
    writeSheet("Knight_1.plist", "Knight_1.png", {"Knight_frame.png"});
    // This image is not on the list, and low memory mode is not switched on here. The last
    // argument alone forces 16 bit.
    EXPECT_TRUE(KXTextureCache::checkSpriteFrameCache("Knight_1.plist", "Knight_1.png", true));

    EXPECT_EQ(formatOfFrame(groupFrame(KXTextureCache::Common)), PixelFormat::RGBA8888);
    EXPECT_EQ(formatOfFrame(groupFrame(KXTextureCache::Town)), PixelFormat::RGBA4444);
    EXPECT_EQ(formatOfFrame(groupFrame(KXTextureCache::Logo)), PixelFormat::RGBA4444);  // CR LF line
    EXPECT_EQ(formatOfFrame("Knight_frame.png"), PixelFormat::RGBA4444);
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA4444);
}

TEST_F(TextureCacheTest, ASheetAlreadyLoadedKeepsItsFirstFormat) {
    writeGroup(KXTextureCache::Town);
    KXTextureCache::loadCache(KXTextureCache::Town);
    // Low memory mode would now ask for 16 bit, but the texture is already cached under its file
    // name and is not loaded again.
    KXSaveData::sharedData()->setLowMemoryMode(true);
    KXTextureCache::loadCache(KXTextureCache::Town);
    EXPECT_EQ(formatOfFrame(groupFrame(KXTextureCache::Town)), PixelFormat::RGBA8888);
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 1u);
}

TEST_F(TextureCacheTest, The16BitListReadsOnlyAnIntactFile) {
    KXLowImageList::load();  // no file
    EXPECT_FALSE(KXLowImageList::contain("town.png"));

    // The last line has no line break and must still count as an entry.
    writeGzip("img16.gz", "town.png\nbuilding.png");
    KXLowImageList::load();
    EXPECT_TRUE(KXLowImageList::contain("town.png"));
    EXPECT_TRUE(KXLowImageList::contain("building.png"));
    EXPECT_FALSE(KXLowImageList::contain(""));

    // Plain text under the same name. The load fails to unpack it and leaves the list empty,
    // although the text contains town.png.
    write("img16.gz", "town.png\nnot gzip at all");
    KXLowImageList::load();  // replaces the old list
    EXPECT_FALSE(KXLowImageList::contain("town.png"));

    writeGzip("img16.gz", "town.png\n");
    KXLowImageList::load();
    KXLowImageList::clearList();
    EXPECT_FALSE(KXLowImageList::contain("town.png"));
    KXLowImageList::load();
    KXLowImageList::destroy();
    EXPECT_FALSE(KXLowImageList::contain("town.png"));
}

TEST_F(TextureCacheTest, RemovingUnusedResourcesNeedsItsFlag) {
    writeGroup(KXTextureCache::Common);
    KXTextureCache::loadCache(KXTextureCache::Common);
    engine::Image::registerVirtualImage("loose.png", 4, 4);
    ASSERT_NE(engine::TextureCache::getInstance()->addImage("loose.png"), nullptr);

    // These bits do not include the one for textures, and removeCache does not drop the texture
    // either, so both textures remain.
    KXTextureCache::removeUnusedResource(1 | 2 | 8);
    KXTextureCache::removeCache(KXTextureCache::Common);
    EXPECT_EQ(engine::TextureCache::getInstance()->count(), 2u);

    // Only loose.png goes, as nothing but the cache holds it.
    KXTextureCache::removeUnusedResource(KXTextureCache::kRemoveUnusedTextures);
    EXPECT_EQ(engine::TextureCache::getInstance()->keys(), std::vector<std::string>{"common.png"});  // frames use it
}

TEST_F(TextureCacheTest, PixelFormatSlotAndScopedSwitchPutTheFormatBack) {
    // The old format goes into a slot, while each replacer keeps the one it found. The default
    // thus runs from 8888 to 4444, 8888 and 4444, then back through 8888 and 4444 to 8888. Scopes
    // close in reverse order, so each puts back what its outer level had set.
    KXTextureCache::saveAndSetCurrentPixelFormat(PixelFormat::RGBA4444);
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA4444);
    {
        KXTextureFormatReplacer full(false);
        EXPECT_EQ(defaultFormat(), PixelFormat::RGBA8888);
        {
            KXTextureFormatReplacer low(true);
            EXPECT_EQ(defaultFormat(), PixelFormat::RGBA4444);
        }
        EXPECT_EQ(defaultFormat(), PixelFormat::RGBA8888);
    }
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA4444);
    KXTextureCache::restoreCurrentPixelFormat();
    EXPECT_EQ(defaultFormat(), PixelFormat::RGBA8888);
}

TEST_F(TextureCacheTest, EncipheredSpriteFileDecipheresOnceIntoTheTextureCache) {
    std::string png = testimages::png(5, 7);
    std::vector<unsigned char> sealed = KXTextureCache::encipherSpriteData(toBytes(png));
    ASSERT_FALSE(sealed.empty());
    // The result comes in whole blocks of 16 bytes. Input that does not fill the last block is
    // padded with zero bytes, and these are still there after deciphering, so the original length
    // is not restored.
    EXPECT_EQ(sealed.size() % 16, 0u);
    EXPECT_EQ(toText(sealed).find("PNG"), std::string::npos);
    std::vector<unsigned char> opened = KXTextureCache::decipherSpriteData(sealed);
    ASSERT_EQ(opened.size(), sealed.size());
    EXPECT_EQ(toText(opened).substr(0, png.size()), png);
    EXPECT_EQ(toText(opened).substr(png.size()), std::string(sealed.size() - png.size(), '\0'));

    write("secret_card.png", toText(sealed));
    engine::Sprite* sprite = KXTextureCache::encodedSprite("secret_card.png");
    ASSERT_NE(sprite, nullptr);
    engine::Texture2D* texture = sprite->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 7);
    EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey("secret_card.png"), texture);

    // With the file gone, the second sprite can only be made from the texture cached under its
    // path.
    std::remove(m_dir.file("secret_card.png").c_str());
    engine::Sprite* again = KXTextureCache::encodedSprite("secret_card.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTexture(), texture);
}

TEST_F(TextureCacheTest, EncipheredSpriteFailuresGiveNoSprite) {
    std::string png = testimages::png(4, 4);
    // Padded to a multiple of 16, so the length is acceptable and only the content makes it fail.
    write("plain.png", png + std::string(16 - png.size() % 16, '\0'));  // not enciphered
    // 17 bytes are one block and one byte, which is not a valid length.
    write("cut.png", toText(KXTextureCache::encipherSpriteData(toBytes(png))).substr(0, 17));
    // The text is exactly 16 bytes, one block. It deciphers well but holds no image, so the
    // failure comes from decoding.
    write("noise.png", toText(KXTextureCache::encipherSpriteData(toBytes("no image in here"))));
    write("empty.png", "");
    for (const char* path : {"plain.png", "cut.png", "noise.png", "empty.png", "absent.png"}) {
        EXPECT_EQ(KXTextureCache::encodedSprite(path), nullptr) << path;
        // A failed load must not leave an entry behind, or a later call would find it under that
        // path.
        EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey(path), nullptr) << path;
    }
    EXPECT_TRUE(KXTextureCache::decipherSpriteData(std::vector<unsigned char>(15, 1)).empty());
    EXPECT_TRUE(KXTextureCache::encipherSpriteData({}).empty());
}
