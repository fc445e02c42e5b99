#pragma once

#include <Poco/DateTime.h>
#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Path.h>
#include <Poco/URI.h>
#include <Poco/Zip/Compress.h>

#include <cstdint>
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

// How a test archive is written: the writer's own choices, before any byte-level edit.
struct ZipStyle {
    bool seekable = true;  // false: sizes follow each entry's data in a data descriptor
    bool zip64 = false;
    Poco::Zip::ZipCommon::CompressionMethod method = Poco::Zip::ZipCommon::CM_DEFLATE;
};

inline std::string zipWith(const std::vector<std::pair<std::string, std::string>>& entries, const ZipStyle& style) {
    std::ostringstream out;
    {
        Poco::Zip::Compress zip(out, style.seekable, style.zip64);
        for (const auto& [name, data] : entries) {
            std::istringstream in(data);
            zip.addFile(in, Poco::DateTime(), Poco::Path(name, Poco::Path::PATH_UNIX), style.method);
        }
        zip.close();
    }
    return out.str();
}

// Byte-level edits of an archive, applied to an entry's local header and its central directory record alike.
class ZipEdit {
public:
    static constexpr uint32_t kLocal = 0x04034b50;
    static constexpr uint32_t kDirectory = 0x02014b50;

    // Every header of the given kind whose name is the given one, as the offset of its signature.
    static std::vector<std::size_t> headers(const std::string& zip, uint32_t signature, const std::string& name) {
        const std::size_t nameLengthAt = signature == kLocal ? 26 : 28;
        const std::size_t nameAt = signature == kLocal ? 30 : 46;
        std::vector<std::size_t> found;
        for (std::size_t at = 0; at + nameAt <= zip.size(); ++at) {
            if (read32(zip, at) != signature) continue;
            if (zip.compare(at + nameAt, name.size(), name) == 0 && read16(zip, at + nameLengthAt) == name.size()) {
                found.push_back(at);
            }
        }
        return found;
    }
    // The general purpose flags and the method.
    static void setFlagsAndMethod(std::string& zip, const std::string& name, uint16_t flagsOr, uint16_t method) {
        for (std::size_t at : headers(zip, kLocal, name)) {
            write16(zip, at + 6, static_cast<uint16_t>(read16(zip, at + 6) | flagsOr));
            write16(zip, at + 8, method);
        }
        for (std::size_t at : headers(zip, kDirectory, name)) {
            write16(zip, at + 8, static_cast<uint16_t>(read16(zip, at + 8) | flagsOr));
            write16(zip, at + 10, method);
        }
    }
    // A new name of the same length.
    static void rename(std::string& zip, const std::string& from, const std::string& to) {
        for (std::size_t at : headers(zip, kLocal, from)) zip.replace(at + 30, from.size(), to);
        for (std::size_t at : headers(zip, kDirectory, from)) zip.replace(at + 46, from.size(), to);
    }
    // The inflated size the central directory announces.
    static void announceSize(std::string& zip, const std::string& name, uint32_t size) {
        for (std::size_t at : headers(zip, kDirectory, name)) write32(zip, at + 24, size);
    }
    // Flips a byte in the middle of the entry's stored data.
    static void damageData(std::string& zip, const std::string& name) {
        for (std::size_t at : headers(zip, kLocal, name)) {
            const std::size_t data = at + 30 + read16(zip, at + 26) + read16(zip, at + 28);
            zip[data + read32(zip, at + 18) / 2] ^= 0x55;
        }
    }

    static uint16_t read16(const std::string& zip, std::size_t at) {
        return static_cast<uint16_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1])
                                                                               << 8);
    }
    static uint32_t read32(const std::string& zip, std::size_t at) {
        return read16(zip, at) | static_cast<uint32_t>(read16(zip, at + 2)) << 16;
    }
    static void write16(std::string& zip, std::size_t at, uint16_t value) {
        zip[at] = static_cast<char>(value & 0xff);
        zip[at + 1] = static_cast<char>(value >> 8);
    }
    static void write32(std::string& zip, std::size_t at, uint32_t value) {
        write16(zip, at, static_cast<uint16_t>(value & 0xffff));
        write16(zip, at + 2, static_cast<uint16_t>(value >> 16));
    }
};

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
