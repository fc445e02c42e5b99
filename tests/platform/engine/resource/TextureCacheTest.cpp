/*
 * Checks how textures are created, keyed, found and released by the texture cache. Images come
 * from virtual registrations, from generated files or from bytes in memory, and a later request
 * for the same key returns the same texture. Pixel format is fixed at creation, either from a
 * global default or from compressed data. The cache holds one reference to each texture, so
 * removing an entry frees the texture only if nobody else has retained it.
 */
#include "ResourceFixture.h"
#include "engine/base/Log.h"
#include "engine/resource/TextureCache.h"

using engine::Image;
using engine::PixelFormat;
using engine::Texture2D;
using engine::TextureCache;

namespace {

class TextureCacheTest : public ResourceTest {
protected:
    TextureCache& cache() { return *TextureCache::getInstance(); }
};

TEST_F(TextureCacheTest, EachTextureKeepsTheDefaultFormatInForceAtItsCreation) {
    Image::registerVirtualImage("common.png", 1024, 1024);
    Image::registerVirtualImage("town.png", 512, 256);
    // Shared by all textures made afterwards, so it is changed between the two loads to tell their
    // formats apart.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
    Texture2D* common = cache().addImage("common.png");
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    Texture2D* town = cache().addImage("town.png");
    ASSERT_TRUE(common && town);
    EXPECT_EQ(common->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(town->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(cache().addImage("common.png"), common);  // cached: its format stays
    EXPECT_EQ(common->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(town->getContentSize(), engine::Size(512, 256));
    EXPECT_NE(common->getName(), town->getName());
}

TEST_F(TextureCacheTest, FilesAreKeyedByFullPathAndFoundByName) {
    write("img/a.png", testimages::png(4, 2));
    // With this search path the short name resolves to img/a.png, and the full path becomes the
    // key. Short and full names therefore lead to one entry, which the count of 1 confirms.
    engine::FileUtils::getInstance()->setSearchPaths({"img"});
    Texture2D* a = cache().addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache().keyForTexture(a), tmp.file("img/a.png"));
    EXPECT_EQ(cache().textureForKey("a.png"), a);
    EXPECT_EQ(cache().textureForKey(tmp.file("img/a.png")), a);
    EXPECT_EQ(cache().addImage(tmp.file("img/a.png")), a);
    EXPECT_EQ(cache().addImage("missing.png"), nullptr);
    EXPECT_EQ(cache().textureForKey("missing.png"), nullptr);
    EXPECT_EQ(cache().count(), 1u);
}

TEST_F(TextureCacheTest, DecodedDataIsKeptUnderTheCallersKey) {
    std::string bytes = testimages::jpeg(6, 3);
    auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    Texture2D* banner = cache().addImageData(data, bytes.size(), "banner/1.jpg");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getPixelsWide(), 6);
    EXPECT_EQ(cache().textureForKey("banner/1.jpg"), banner);
    // Half of the JPEG does not decode. The result is null and no entry is left under the key.
    EXPECT_EQ(cache().addImageData(data, bytes.size() / 2, "banner/2.jpg"), nullptr);
    // Forces a failure for this key alone, so the complete bytes that worked above are refused
    // here.
    cache().setDecodeFailure("banner/3.jpg", true);
    EXPECT_EQ(cache().addImageData(data, bytes.size(), "banner/3.jpg"), nullptr);
    EXPECT_EQ(cache().keys(), std::vector<std::string>{"banner/1.jpg"});
}

TEST_F(TextureCacheTest, RemovalKeepsTexturesThatNodesStillHold) {
    for (const char* name : {"a.png", "b.png", "loading_hint_bar.png"}) Image::registerVirtualImage(name, 8, 8);
    Texture2D* a = cache().addImage("a.png");
    cache().addImage("b.png");
    cache().addImage("loading_hint_bar.png");
    a->retain();  // a sprite's reference
    cache().removeTextureForKey("loading_hint_bar.png");
    EXPECT_EQ(cache().textureForKey("loading_hint_bar.png"), nullptr);
    // b.png has only the cache's reference and goes; a.png has two and stays.
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().keys(), std::vector<std::string>{"a.png"});
    cache().removeAllTextures();
    EXPECT_EQ(cache().count(), 0u);
    // Clearing the cache drops its reference and leaves the one retained above, so the texture can
    // still be used until the release below.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(a->getPixelsWide(), 8);
    a->release();
}

TEST_F(TextureCacheTest, ReloadCountsEveryCachedTextureAndDumpWritesInfoLines) {
    Image::registerVirtualImage("a.png", 16, 8);
    Image::registerVirtualImage("b.png", 4, 4);
    Texture2D* a = cache().addImage("a.png");
    cache().addImage("b.png");
    cache().reloadAllTextures();
    cache().reloadAllTextures();
    EXPECT_EQ(a->getReloadCount(), 2);
    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel level, const std::string& line) {
        // Lines of other levels are ignored, so unrelated logging cannot change the count.
        if (level == engine::LogLevel::Info) lines.push_back(line);
    });
    cache().dumpCachedTextureInfo();
    // The sink writes to a local vector, so it is removed before the assertions, one of which can
    // leave the test early.
    engine::Log::setSink(nullptr);
    // One line for each of the two textures and a closing summary make three.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"a.png\""), std::string::npos);
    EXPECT_NE(lines[0].find("16 x 8 RGBA8888"), std::string::npos);
    EXPECT_NE(lines[2].find("2 textures"), std::string::npos);
}

TEST_F(TextureCacheTest, PurgedCacheIsMadeAnewAndCompressedImagesKeepTheirFormat) {
    write("mask.pkm", testimages::pkm(32, 32));
    Texture2D* mask = cache().addImage("mask.pkm");
    ASSERT_NE(mask, nullptr);
    // The format comes from the compressed file; the default alpha format plays no part.
    EXPECT_EQ(mask->getPixelFormat(), PixelFormat::ETC1);
    // The test holds no reference of its own, so the mask pointer must not be used after this.
    TextureCache::destroyInstance();
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

}  // namespace
