#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"
#include "support/Gzip.h"
#include "support/TempDir.h"

namespace coretest {

using testsupport::gzip;

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << data;
}

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream data;
    data << file.rdbuf();
    return data.str();
}

// A fresh temporary directory as the writable path and the only search path, and fresh core singletons, so
// every test starts from a first install with the master data and texts it writes itself.
class CoreEnvironment {
public:
    CoreEnvironment() {
        purge();
        engine::FileUtils::getInstance()->setWritablePath(m_dir.path());
        engine::FileUtils::getInstance()->setSearchPaths({m_dir.path()});
    }
    ~CoreEnvironment() { purge(); }
    CoreEnvironment(const CoreEnvironment&) = delete;
    CoreEnvironment& operator=(const CoreEnvironment&) = delete;

    const testsupport::TempDir& dir() const { return m_dir; }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    void write(const std::string& name, const std::string& data) const { writeFile(file(name), data); }

    // Writes the text table and rebuilds it.
    void writeTexts(const std::string& lines) const {
        write(KXLocalizedString::kTableFile, gzip(lines));
        KXLocalizedString::onChangeLocale();
    }

    static void purge() {
        KXUserStatus::purgeSharedStatus();
        KXSaveData::purgeSharedData();
        KXGameParameter::destroy();
        KXAudioEngine::purgeSharedEngine();
        engine::UserDefault::destroyInstance();
        engine::NotificationCenter::destroyInstance();
        engine::FileUtils::destroyInstance();
        KXLocalizedString::onChangeLocale();
    }

private:
    testsupport::TempDir m_dir;
};

}  // namespace coretest
