#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/KXWritableFiles.h"

// One file still to download.
struct KXAssetData {
    std::string url;
    // Relative to the download directory; a name containing ".zip" is an archive.
    std::string name;
};

// The files still to download in this run, last entry first, with the update time of their list. The pending
// list file keeps it across an interruption so that the next start resumes where this one stopped.
class KXAssetURLList {
public:
    static constexpr const char* kPendingListFile = KXWritableFiles::kPendingAssetList;

    // Starts from the update time of the last completed download.
    KXAssetURLList();

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const KXAssetData& top() const { return m_entries.back(); }
    void pop() { m_entries.pop_back(); }
    int32_t getUpdateTime() const { return m_updateTime; }
    const std::vector<KXAssetData>& entries() const { return m_entries; }

    // Empties the list, then takes the entries and update time of a list answer or of the pending list file. A
    // text that is no JSON object leaves the list empty and the update time as it was.
    void readAssetData(const std::string& text);
    // Replaces the file atomically; failures are ignored (the previous file stays).
    void save() const;
    // Reads and deletes the pending list file; true when it held entries.
    bool resume();
    void deleteFile() const;
    // False when the time could not be stored.
    bool saveUpdateTime() const;

    // Names and archive entries come from outside: only a relative path without control bytes that stays inside
    // the download directory, and none of the game's own files or folders there, may be written.
    static bool isSafeName(const std::string& name);
    static std::string pendingListPath();

private:
    std::vector<KXAssetData> m_entries;
    int32_t m_updateTime = 0;
};
