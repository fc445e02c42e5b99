/*
 * Resolves a file name against a list of search roots and reads the file found in one go. Reads go
 * through fullPathForFilename, then the set of names told to fail, then readWhole, which separates
 * a missing file from a failed read. The string and byte getters are built on readFile and return
 * empty when it fails. Filesystem queries take an error_code, so a failed query comes back as
 * false. Directory and removal calls use the path as given, without the search.
 */
#include "engine/file/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/resource/Image.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

FileUtils* s_instance = nullptr;

// An empty path stays empty, since a lone "/" would turn an unset directory into the filesystem
// root.
std::string withTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + "/";
}

std::string joined(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return withTrailingSlash(directory) + name;
}

enum class ReadResult { kRead, kNoFile, kFailed };

// One read of the size the file has when opened: a file that shrinks meanwhile is read to its end.
ReadResult readWhole(const std::string& path, std::string& contents) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOTDIR means a parent in the path is itself a file, so the name is as absent as with
    // ENOENT. Other errors, such as denied access, count as a failed read.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::kNoFile : ReadResult::kFailed;
    struct stat status {};
    // Opening a directory read-only succeeds, so the type has to be checked here before its size
    // is used.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadResult::kNoFile;
    }
    contents.resize(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
    std::size_t filled = 0;
    bool ok = true;
    while (filled < contents.size()) {
        const ssize_t n = ::read(fd, &contents[filled], contents.size() - filled);
        // A signal interrupted the read before any data arrived; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero bytes means the file ended early, which is still a success; a negative count is
            // an error.
            ok = n == 0;
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cuts off the unread tail: 10 bytes expected and 4 read leaves 4. A failed read leaves no
    // partial contents.
    contents.resize(ok ? filled : 0);
    return ok ? ReadResult::kRead : ReadResult::kFailed;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void FileUtils::setResourceRoot(const std::string& path) {
    m_resourceRoot = withTrailingSlash(path);
    // The default list follows the root until setSearchPaths or addSearchPath takes over.
    if (!m_searchPathsSet) m_searchPaths = {m_resourceRoot};
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    m_searchPathsSet = true;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // Starts from the current list, so the default root stays searched beside the new entry. Going
    // through setSearchPaths also marks the list as set.
    std::vector<std::string> paths = m_searchPaths;
    paths.insert(front ? paths.begin() : paths.end(), path);
    setSearchPaths(paths);
}

void FileUtils::setWritablePath(const std::string& path) {
    m_writablePath = withTrailingSlash(path);
}

void FileUtils::setCachePath(const std::string& path) {
    m_cachePath = withTrailingSlash(path);
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string FileUtils::searchRoot(const std::string& entry) const {
    // With root "/app/", entry "ui" gives "/app/ui" and an empty entry gives the root itself.
    return isAbsolutePath(entry) ? entry : joined(m_resourceRoot, entry);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || isAbsolutePath(name)) return name;
    for (const std::string& entry : m_searchPaths) {
        std::string candidate = joined(searchRoot(entry), name);
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate;
    }
    return name;
}

bool FileUtils::readFile(const std::string& name, std::string& contents) const {
    contents.clear();
    std::string path = fullPathForFilename(name);
    // Checks both spellings, so a failure set on the full path also hits reads made by the short
    // name.
    if (m_failingReads.count(name) || m_failingReads.count(path)) return false;
    const ReadResult result = path.empty() ? ReadResult::kNoFile : readWhole(path, contents);
    if (result == ReadResult::kNoFile) Log::debug("FileUtils: no file %s", name.c_str());
    return result == ReadResult::kRead;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string contents;
    readFile(name, contents);
    return contents;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string contents;
    readFile(name, contents);
    return std::vector<unsigned char>(contents.begin(), contents.end());
}

bool FileUtils::isFileExist(const std::string& name) const {
    return Image::isVirtualImage(name) || isRegularFile(fullPathForFilename(name));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    // The return value is ignored because it is false for a directory that already existed; the
    // check below decides.
    fs::create_directories(path, ec);
    return isDirectoryExist(path);
}

bool FileUtils::removeFile(const std::string& path) const {
    std::error_code ec;
    // The type check keeps fs::remove from deleting an empty directory.
    return isRegularFile(path) && fs::remove(path, ec);
}

void FileUtils::setReadFailure(const std::string& name, bool failing) {
    if (failing) {
        m_failingReads.insert(name);
    } else {
        m_failingReads.erase(name);
    }
}

}  // namespace engine
