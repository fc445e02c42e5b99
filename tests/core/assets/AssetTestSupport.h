#pragma once

#include <Poco/DateTime.h>
#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Path.h>
#include <Poco/URI.h>
#include <Poco/Zip/Compress.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"
#include "support/LoopbackRoad.h"
#include "support/TempDir.h"

namespace assettest {

inline std::string md5Hex(const std::string& data) {
    Poco::MD5Engine md5;
    md5.update(data);
    return Poco::DigestEngine::digestToHex(md5.digest());
}

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream data;
    data << file.rdbuf();
    return data.str();
}

inline void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

inline bool exists(const std::string& path) {
    return static_cast<bool>(std::ifstream(path));
}

// Downloads carry their full URL on the request line.
inline std::string pathOf(const std::string& requestUri) {
    return Poco::URI(requestUri).getPathEtc();
}

// A zip archive of the given entries in order; a name ending in "/" is a directory entry. Every "XX/" in the
// bytes becomes "../" afterwards, as a hostile archive would carry it (the writer refuses such names itself).
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::ostringstream out;
    {
        Poco::Zip::Compress zip(out, true);
        for (const auto& [name, data] : entries) {
            if (!name.empty() && name.back() == '/') {
                zip.addDirectory(Poco::Path(name, Poco::Path::PATH_UNIX), Poco::DateTime());
                continue;
            }
            std::istringstream in(data);
            zip.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX));
        }
        zip.close();
    }
    std::string bytes = out.str();
    for (std::size_t at = bytes.find("XX/"); at != std::string::npos; at = bytes.find("XX/", at)) {
        bytes.replace(at, 3, "../");
    }
    return bytes;
}

// The files of a static host by path, each answered with its MD5 as ETag, after the scripted first answers.
class AssetHost {
public:
    void add(const std::string& path, const std::string& body) { m_files[path] = body; }
    // The next request for the path gets this answer instead of the file.
    void script(const std::string& path, testsupport::CannedResponse response) {
        m_scripted[path].push_back(std::move(response));
    }

    testsupport::CannedResponse answer(const testsupport::RecordedRequest& request) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string path = pathOf(request.uri);
        auto scripted = m_scripted.find(path);
        if (scripted != m_scripted.end() && !scripted->second.empty()) {
            testsupport::CannedResponse response = scripted->second.front();
            scripted->second.erase(scripted->second.begin());
            return response;
        }
        auto file = m_files.find(path);
        if (file == m_files.end()) return testsupport::CannedResponse::withStatus(404, "missing");
        return testsupport::CannedResponse::ok(file->second).header("ETag", "\"" + md5Hex(file->second) + "\"");
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::vector<testsupport::CannedResponse>> m_scripted;
};

// Each test downloads into a directory of its own, which is also where the update time and the pending list
// live.
class DownloadDirectory {
public:
    DownloadDirectory() {
        KXSaveData::purgeSharedData();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_previousWritable = files->getWritablePath();
        m_previousSearch = files->getSearchPaths();
        files->setWritablePath(m_dir.path());
        files->setSearchPaths({m_dir.path(), EMBERFALL_RESOURCES_DIR});
    }
    ~DownloadDirectory() {
        KXSaveData::purgeSharedData();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(m_previousWritable);
        files->setSearchPaths(m_previousSearch);
    }
    DownloadDirectory(const DownloadDirectory&) = delete;
    DownloadDirectory& operator=(const DownloadDirectory&) = delete;

    std::string file(const std::string& name) const { return m_dir.file(name); }
    const std::string& path() const { return m_dir.path(); }

private:
    testsupport::TempDir m_dir;
    std::string m_previousWritable;
    std::vector<std::string> m_previousSearch;
};

}  // namespace assettest
