#pragma once

#include <string>
#include <vector>

#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

namespace testsupport {

// Fixture folders (under tests/fixtures, first wins) in front of the packaged resources, a scratch writable
// path, and fresh master data and player state on both ends; the search paths come back as they were.
class MasterDataScope {
public:
    explicit MasterDataScope(const std::vector<std::string>& fixtureFolders) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_savedPaths = files->getSearchPaths();
        std::vector<std::string> paths;
        for (const std::string& folder : fixtureFolders)
            paths.push_back(std::string(EMBERFALL_FIXTURES_DIR) + "/" + folder);
        paths.emplace_back(EMBERFALL_RESOURCES_DIR);
        files->setSearchPaths(paths);
        files->setWritablePath(m_dir.path());
        reset();
    }
    ~MasterDataScope() {
        reset();
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
    }
    MasterDataScope(const MasterDataScope&) = delete;
    MasterDataScope& operator=(const MasterDataScope&) = delete;

private:
    static void reset() {
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
    }

    TempDir m_dir;
    std::vector<std::string> m_savedPaths;
};

}  // namespace testsupport
