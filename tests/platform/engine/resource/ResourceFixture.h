/*
 * Gives resource tests a temporary resource root, an autorelease pool and a check for leaked
 * objects. Live objects are counted per type before a test and compared after teardown, so a test
 * must release whatever it retains.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/base/Values.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/Image.h"
#include "engine/resource/ServiceReset.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureCache.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

// Packaged resources in a fresh directory, and every cache torn down afterwards.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(tmp.path());
        engine::Dictionary().valueForKey("");  // its shared empty text lives for the process
        liveAtStart = engine::Ref::liveObjectCounts();
    }
    void TearDown() override {
        // The order matters: the caches drop their references first, then the pool drops the
        // pending ones, and only then can the counts return to their starting values.
        engine::destroyServiceSingletons();
        pool.drain();
        EXPECT_EQ(engine::Ref::liveObjectCounts(), liveAtStart) << "objects left alive";
    }
    void write(const std::string& name, const std::string& contents) {
        testimages::writeFile(tmp.file(name), contents);
    }
    static std::string plist(const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
    }
    testsupport::TempDir tmp;
    engine::AutoreleasePool pool;
    std::map<std::string, int> liveAtStart;
};
