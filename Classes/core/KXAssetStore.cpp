/*
 * Stores a downloaded body, plain file or archive, under one directory by way of a staging folder
 * inside it. Both save paths write the new bytes there first, then call removeDuplicateImages,
 * then rename the result into place and clear the folder. An archive is first reduced to a list of
 * acceptable entries, so a refusal comes before the disk is touched. Both paths share the staging
 * folder and wipe it before use, so two saves on one directory must not run at the same time.
 */
#include "core/KXAssetStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "KXBuildSettings.h"
#include "core/KXAssetArchive.h"
#include "core/KXAssetURLList.h"
#include "core/KXWritableFiles.h"
#include "engine/base/Log.h"

namespace {

const char* const kImageExtensions[] = {".png", ".webp", ".jpeg", ".jpg"};

void removeIfExists(const std::string& path) {
    // The error_code overload does not throw, and a file that is not there is no error, so callers
    // need not test for it first.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool isSkippedEntry(const KXAssetArchive::Entry& entry) {
    return entry.isDirectory() || entry.name.find("__MACOSX") != std::string::npos;
}

// The entries that will be unpacked, in directory order, each checked; false with the reason for the first
// that cannot be. Names that would leave the directory or replace one of the game's own files stay in the archive.
bool chooseEntries(const KXAssetArchive& archive, std::vector<const KXAssetArchive::Entry*>& chosen,
                   std::string& reason) {
    // Maps each flat name to the full entry name that took it first, so that a clash can name
    // both. It points into the archive's entry list, as chosen does, so the archive must outlive
    // chosen.
    std::map<std::string, const std::string*> flatNames;
    uint64_t total = 0;
    for (const KXAssetArchive::Entry& entry : archive.entries()) {
        if (isSkippedEntry(entry)) continue;
        const std::string flat = KXAssetStore::lastPathComponent(entry.name);
        // The flat name is tested as well because it is the one written in the end. A refused name
        // skips just this entry, while the tests below refuse the whole archive.
        if (!KXAssetURLList::isSafeName(entry.name) || KXWritableFiles::isReserved(flat)) {
            engine::Log::write(engine::LogLevel::Error, "asset archive entry left out: " + entry.name);
            continue;
        }
        if (entry.isEncrypted()) {
            reason = "encrypted entry " + entry.name;
            return false;
        }
        if (!entry.isSupportedMethod()) {
            reason = "unsupported method " + std::to_string(entry.method) + " of " + entry.name;
            return false;
        }
        if (entry.size > KXBuildSettings::kMaxArchiveEntryBytes) {
            reason = "entry " + entry.name + " above the size limit";
            return false;
        }
        total += entry.size;
        if (total > KXBuildSettings::kMaxArchiveTotalBytes) {
            reason = "archive above the total size limit";
            return false;
        }
        // Unpacking is flat: two such entries would silently become one file, and which one was meant is unknown.
        auto [clash, added] = flatNames.emplace(flat, &entry.name);
        // Example: a/icon.png and b/icon.png both give icon.png; the second emplace adds nothing
        // and clash points to the first.
        if (!added) {
            reason = "entries " + *clash->second + " and " + entry.name + " both unpack to " + flat;
            return false;
        }
        chosen.push_back(&entry);
    }
    return true;
}

bool extractTo(const KXAssetArchive& archive, const KXAssetArchive::Entry& entry, const std::string& path,
               std::string& reason) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        reason = "cannot create " + path;
        return false;
    }
    const bool extracted = archive.extract(
        entry,
        [&out](const char* data, std::size_t length) {
            out.write(data, static_cast<std::streamsize>(length));
            return static_cast<bool>(out);
        },
        reason);
    // Closing flushes the last buffered bytes, so a full disk may show up just here; the stream is
    // therefore tested afterwards. When extract itself failed, its own reason is kept.
    out.close();
    if (extracted && !out) reason = "could not write " + entry.name;
    return extracted && out;
}

}  // namespace

KXAssetStore::KXAssetStore(std::string directory) : m_directory(std::move(directory)) {
    // The other methods append names directly, so the slash must be there. An empty directory
    // stays empty, since a lone slash would turn relative paths into paths from the root.
    if (!m_directory.empty() && m_directory.back() != '/') m_directory += '/';
}

std::string KXAssetStore::lastPathComponent(const std::string& name) {
    // Both separators count: img/a.png and img\a.png give a.png, and a name ending in a slash
    // gives an empty string.
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string KXAssetStore::stagingFolder() const {
    return m_directory + KXWritableFiles::kStagingFolder + "/";
}

// Whatever an earlier run left there (a kill mid-unpack) goes first.
void KXAssetStore::clearStagingFolder() const {
    std::error_code ignored;
    std::filesystem::remove_all(stagingFolder(), ignored);
}

bool KXAssetStore::savePlainFile(const std::string& name, const std::string& body) const {
    const std::string target = m_directory + name;
    const std::size_t slash = name.find_last_of('/');
    std::error_code error;
    if (slash != std::string::npos) std::filesystem::create_directories(m_directory + name.substr(0, slash), error);
    if (error) return false;
    clearStagingFolder();
    std::filesystem::create_directories(stagingFolder(), error);
    const std::string temporary = stagingFolder() + "plain";
    bool saved = !error && KXWritableFiles::writeSyncedFile(temporary, body);
    // The old copies are deleted after the new bytes are written and before the rename: a failed
    // write then costs nothing, and the deletion cannot hit the new file.
    if (saved) {
        removeDuplicateImages(name);
        saved = KXWritableFiles::renameSynced(temporary, target);
    }
    clearStagingFolder();
    return saved;
}

bool KXAssetStore::unpackArchive(const std::string& bytes, std::string& reason) const {
    KXAssetArchive archive;
    std::vector<const KXAssetArchive::Entry*> chosen;
    if (!archive.open(bytes, reason) || !chooseEntries(archive, chosen, reason)) return false;

    clearStagingFolder();
    std::error_code error;
    std::filesystem::create_directories(stagingFolder(), error);
    if (error) {
        reason = "cannot create the staging folder";
        return false;
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // Files are staged under their index in chosen (0, 1, 2), so no name from the archive
        // reaches the disk yet; the second loop finds them by the same index.
        if (!extractTo(archive, *chosen[i], stagingFolder() + std::to_string(i), reason)) {
            clearStagingFolder();
            return false;
        }
    }
    bool committed = true;
    for (std::size_t i = 0; i < chosen.size() && committed; ++i) {
        // Must precede the rename, because it deletes the file of this very name too.
        removeDuplicateImages(chosen[i]->name);
        committed = std::rename((stagingFolder() + std::to_string(i)).c_str(),
                                (m_directory + lastPathComponent(chosen[i]->name)).c_str()) == 0;
        if (!committed) reason = "could not move " + chosen[i]->name + " into place";
    }
    clearStagingFolder();
    return committed;
}

void KXAssetStore::removeDuplicateImages(const std::string& name) const {
    const std::string file = lastPathComponent(name);
    removeIfExists(m_directory + file);
    const char* const* found =
        std::find_if(std::begin(kImageExtensions), std::end(kImageExtensions),
                     [&](const char* extension) { return file.find(extension) != std::string::npos; });
    if (found == std::end(kImageExtensions)) return;
    const std::size_t dot = file.rfind('.');
    const std::string base = dot == std::string::npos ? file : file.substr(0, dot);
    for (const char* extension : kImageExtensions) {
        // Compares pointers, not text, which works because found points into the same array.
        if (extension != *found) removeIfExists(m_directory + base + extension);
    }
}
