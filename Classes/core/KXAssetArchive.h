#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A zip archive of the asset download, read from its central directory. Every size and offset the directory
// announces is checked against the archive's real length before anything is read or allocated, so an archive
// that lies (a zip64 record claiming a gigabyte in a 405-byte file) is refused instead of believed.
class KXAssetArchive {
public:
    static constexpr uint16_t kStored = 0;
    static constexpr uint16_t kDeflated = 8;

    struct Entry {
        std::string name;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        // Where the entry's data begins in the archive (after its local header).
        uint64_t dataOffset = 0;

        bool isDirectory() const { return !name.empty() && name.back() == '/'; }
        bool isEncrypted() const;
        bool isSupportedMethod() const { return method == kStored || method == kDeflated; }
    };

    // Reads the directory of the archive held in memory; the bytes must outlive the archive. False, with the
    // reason, for anything that is not a consistent single-disk archive.
    bool open(const std::string& bytes, std::string& reason);
    const std::vector<Entry>& entries() const { return m_entries; }

    // Streams the entry's inflated data to the sink in blocks; false (with the reason) when the data does not
    // inflate to exactly its announced size and checksum, when the sink refuses a block, or for a method
    // other than stored and deflate.
    using Sink = std::function<bool(const char* data, std::size_t length)>;
    bool extract(const Entry& entry, const Sink& sink, std::string& reason) const;

private:
    bool readEndRecord(uint64_t& count, uint64_t& directoryOffset, uint64_t& directorySize, uint64_t& directoryLimit,
                       std::string& reason) const;
    bool readDirectoryEntry(uint64_t& at, uint64_t directoryEnd, uint64_t dataLimit, Entry& entry,
                            std::string& reason) const;

    const std::string* m_bytes = nullptr;
    std::vector<Entry> m_entries;
};
