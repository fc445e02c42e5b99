#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

// Master data read from the packaged files, or from this test's own files put in front of them (or instead of
// them). Each test starts from a fresh store and player state.
class MasterDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        reset();
    }
    void TearDown() override {
        reset();
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
    }

    static void reset() {
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
    }

    void write(const std::string& name, const std::string& contents) {
        std::ofstream(m_dir.file(name), std::ios::binary) << contents;
    }
    // This test's files first on the search path; the packaged ones after them unless alone is set.
    void useOwnFiles(bool alone) {
        if (alone) {
            engine::FileUtils::getInstance()->setSearchPaths({m_dir.path()});
        } else {
            engine::FileUtils::getInstance()->setSearchPaths({m_dir.path(), EMBERFALL_RESOURCES_DIR});
        }
    }

    static KXGameParameter* master() { return KXGameParameter::sharedParameter(); }

    testsupport::TempDir m_dir;
    engine::AutoreleasePool m_pool;
};
