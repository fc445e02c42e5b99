/*
 * Shared ground for cache tests: it writes sprite sheets into a temporary directory, registers
 * virtual images in place of picture files, and reads back the pixel format a frame's texture got.
 * Tests write their sheets first and then let the caches load them.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/KXGameParameter.h"
#include "core/KXLowImageList.h"
#include "core/KXSaveData.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/Image.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "support/Gzip.h"
#include "support/SpriteSheets.h"
#include "support/TempDir.h"

// Sheets and files in a fresh directory searched before the packaged assets (for the master data); the save
// file goes there too. Every cache is torn down afterwards.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({m_dir.path(), EMBERFALL_RESOURCES_DIR});
        files->setWritablePath(m_dir.path());
        // The default format is static and outlives a test, so it is set here and again in
        // TearDown.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    }

    void TearDown() override {
        // Users go before what they use: animations, then frames, then the textures the frames
        // point to. FileUtils stays until the other singletons are gone.
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Image::clearVirtualImages();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        KXLowImageList::destroy();
        KXSaveData::purgeSharedData();
        KXGameParameter::destroy();
        engine::FileUtils::destroyInstance();
        m_pool.drain();
    }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_dir.file(name), std::ios::binary) << bytes;
    }

    void writeGzip(const std::string& name, const std::string& text) const { write(name, testsupport::gzip(text)); }

    // A sheet of 8 x 8 frames on the virtual image `image`.
    void writeSheet(const std::string& sheet, const std::string& image, const std::vector<std::string>& frames) const {
        write(sheet, testsupport::spriteSheetText(image, frames));
        // The sheet refers to this image by name; registering it makes a picture file unnecessary.
        engine::Image::registerVirtualImage(image, 256, 256);
    }

    static engine::PixelFormat formatOfFrame(const std::string& frame) {
        engine::SpriteFrame* found = engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        // Not fatal, since ASSERT cannot be used in a function that returns a value. A8 is only a
        // filler for a missing frame, and the test has already failed by then.
        EXPECT_NE(found, nullptr) << frame;
        return found ? found->getTexture()->getPixelFormat() : engine::PixelFormat::A8;
    }

    static engine::PixelFormat defaultFormat() { return engine::Texture2D::defaultAlphaPixelFormat(); }

    testsupport::TempDir m_dir;
    engine::AutoreleasePool m_pool;
};
