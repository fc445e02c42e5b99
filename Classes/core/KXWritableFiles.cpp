/*
 * Decides by text prefix which relative paths belong to the game, and replaces files in steps that
 * each report failure: a partial file is written and synced, renamed over the target, and the
 * directory is synced. The path checks open no file and share one cached folder name.
 */
#include "core/KXWritableFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/KXFileUtil.h"
#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

// The unreadable save file needs no entry, since its name is the save file's plus a dot part.
const char* const kReservedFiles[] = {
    KXWritableFiles::kSaveFile,         engine::UserDefault::kFileName,      KXWritableFiles::kCustomFont,
    KXWritableFiles::kFontWorkFile,     KXWritableFiles::kAssetUpdateTime,   KXWritableFiles::kCertificateBundle,
    KXWritableFiles::kPendingAssetList, KXWritableFiles::kDownloadedArchive,
};

// For "tmp.zip", the name "tmp.zip.part" matches and "tmp.zipper" does not. A name shorter than
// the reserved one fails the comparison, so the index stays in range.
bool isFileOrDotPartOf(const std::string& name, const std::string& reserved) {
    return name.compare(0, reserved.size(), reserved) == 0 &&
           (name.size() == reserved.size() || name[reserved.size()] == '.');
}

// The cache directory is the game's when the host puts it inside the writable path (the runner does). The host is
// asked once per writable path, not once per name of a 70,000-entry archive.
const std::string& cacheFolderInWritablePath() {
    static std::string s_writable;
    static std::string s_folder;
    const std::string& writable = engine::FileUtils::getInstance()->getWritablePath();
    if (writable == s_writable) return s_folder;
    s_writable = writable;
    s_folder = KXFileUtil::getCachePath();
    // An empty folder means that no path is under the cache, which isUnderFolder relies on.
    if (writable.empty() || s_folder.compare(0, writable.size(), writable) != 0) s_folder.clear();
    s_folder.erase(0, std::min(writable.size(), s_folder.size()));
    while (!s_folder.empty() && s_folder.back() == '/') s_folder.pop_back();
    return s_folder;
}

// The separator test keeps "tmp_download2" out of "tmp_download"; the folder's own name counts as
// inside.
bool isUnderFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/' || path[folder.size()] == '\\');
}

bool writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    // One write may take only part of the data, so the loop resumes at the offset reached. An
    // interrupted call is retried, and a result of 0 fails rather than looping forever.
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // Keeping the slash makes "/a" give "/" instead of an empty name.
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool KXWritableFiles::isReserved(const std::string& relativePath) {
    if (isUnderFolder(relativePath, kStagingFolder) || isUnderFolder(relativePath, cacheFolderInWritablePath())) {
        return true;
    }
    for (const char* reserved : kReservedFiles) {
        if (isFileOrDotPartOf(relativePath, reserved)) return true;
    }
    return false;
}

bool KXWritableFiles::writeSyncedFile(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

bool KXWritableFiles::renameSynced(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        std::remove(from.c_str());
        return false;
    }
    // When only this sync fails, the result is false although the new file already has its final
    // name.
    return syncDirectoryOf(to);
}

bool KXWritableFiles::replaceFile(const std::string& path, const std::string& data) {
    const std::string partial = path + ".part";
    return writeSyncedFile(partial, data) && renameSynced(partial, path);
}
