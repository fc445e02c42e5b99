/*
 * Reads a zip archive from memory and streams single entries out of it. Opening searches backwards
 * for the end record, takes the directory's place and entry count from it or from its zip64
 * counterpart, then walks the directory and finds each entry's data through its local header.
 * Extraction copies or inflates that data block by block into a sink while computing the CRC. The
 * archive keeps a pointer to the caller's bytes, and extraction relies on the bounds checked
 * during opening, so an entry must be used with the archive and bytes it came from.
 */
#include "core/KXAssetArchive.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Signatures are compared as little-endian numbers: the bytes 50 4b 03 04 at the start of a local
// header read as 0x04034b50.
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kDirectorySignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint64_t kLocalHeaderSize = 30;
constexpr uint64_t kDirectoryHeaderSize = 46;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kZip64LocatorSize = 20;
constexpr uint64_t kZip64EndSize = 56;
// The comment length is a 16-bit field, which bounds how far back the end record can lie.
constexpr uint64_t kMaxCommentSize = 0xffff;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint16_t kEncryptedFlag = 0x0001;
constexpr uint16_t kStrongEncryptionFlag = 0x0040;
constexpr std::size_t kInflateBlock = 65536;

// Reads little-endian without a bounds check, so callers must know that the bytes exist. The casts
// keep bytes from 0x80 up from being sign-extended; 50 4b gives 0x4b50.
uint16_t read16(const std::string& bytes, uint64_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                             << 8);
}

uint32_t read32(const std::string& bytes, uint64_t at) {
    return static_cast<uint32_t>(read16(bytes, at)) | static_cast<uint32_t>(read16(bytes, at + 2)) << 16;
}

uint64_t read64(const std::string& bytes, uint64_t at) {
    return static_cast<uint64_t>(read32(bytes, at)) | static_cast<uint64_t>(read32(bytes, at + 4)) << 32;
}

// Whether [offset, offset + length) lies within [0, limit), without overflow.
bool fits(uint64_t offset, uint64_t length, uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

// The zip64 extra field holds, in this order, only the values whose 32-bit fields are saturated.
bool readZip64Extra(const std::string& bytes, uint64_t extra, uint64_t extraEnd, KXAssetArchive::Entry& entry,
                    uint64_t& localOffset, bool wantSize, bool wantCompressed, bool wantOffset) {
    // Each extra field is a 2-byte id and a 2-byte length followed by its data; fields with other
    // ids are stepped over.
    while (fits(extra, 4, extraEnd)) {
        const uint16_t id = read16(bytes, extra);
        const uint16_t length = read16(bytes, extra + 2);
        const uint64_t data = extra + 4;
        if (!fits(data, length, extraEnd)) return false;
        if (id == kZip64ExtraId) {
            uint64_t at = data;
            const uint64_t end = data + length;
            for (auto [wanted, field] :
                 {std::pair{wantSize, &entry.size}, std::pair{wantCompressed, &entry.compressedSize},
                  std::pair{wantOffset, &localOffset}}) {
                // Unwanted values take no space. If size and offset are wanted but not the
                // compressed size, the offset is read 8 bytes after the size, not 16.
                if (!wanted) continue;
                if (!fits(at, 8, end)) return false;
                *field = read64(bytes, at);
                at += 8;
            }
            return true;
        }
        extra = data + length;
    }
    // Without a zip64 field the entry is fine only if no value was waiting for one.
    return !(wantSize || wantCompressed || wantOffset);
}

}  // namespace

// Either bit is enough; other flags, such as 0x0800 alone, do not count as encryption.
bool KXAssetArchive::Entry::isEncrypted() const {
    return (flags & (kEncryptedFlag | kStrongEncryptionFlag)) != 0;
}

bool KXAssetArchive::open(const std::string& bytes, std::string& reason) {
    m_bytes = &bytes;
    // Cleared before the first check, so a failed open never leaves the entries of an earlier
    // archive behind.
    m_entries.clear();
    uint64_t count = 0;
    uint64_t directoryOffset = 0;
    uint64_t directorySize = 0;
    uint64_t directoryLimit = 0;
    if (!readEndRecord(count, directoryOffset, directorySize, directoryLimit, reason)) return false;
    if (!fits(directoryOffset, directorySize, directoryLimit)) {
        reason = "central directory lies outside the archive";
        return false;
    }
    // Every directory record takes at least its fixed header: a count beyond that is a lie, not a reason to
    // reserve memory.
    if (count > directorySize / kDirectoryHeaderSize) {
        reason = "entry count exceeds the central directory";
        return false;
    }
    m_entries.reserve(static_cast<std::size_t>(count));
    uint64_t at = directoryOffset;
    const uint64_t directoryEnd = directoryOffset + directorySize;
    for (uint64_t i = 0; i < count; ++i) {
        Entry entry;
        // The call moves the position on to the next record. The directory's start is passed as
        // the data limit, because local headers and entry data must lie before it.
        if (!readDirectoryEntry(at, directoryEnd, directoryOffset, entry, reason)) {
            m_entries.clear();
            return false;
        }
        m_entries.push_back(std::move(entry));
    }
    return true;
}

bool KXAssetArchive::readEndRecord(uint64_t& count, uint64_t& directoryOffset, uint64_t& directorySize,
                                   uint64_t& directoryLimit, std::string& reason) const {
    const std::string& bytes = *m_bytes;
    const uint64_t length = bytes.size();
    if (length < kEndRecordSize) {
        reason = "too short for a zip archive";
        return false;
    }
    // For 70000 bytes the search stops at 70000 - 22 - 65535 = 4443; for 100 bytes it goes down to
    // 0.
    const uint64_t lowest = length - kEndRecordSize > kMaxCommentSize ? length - kEndRecordSize - kMaxCommentSize : 0;
    // One past the last possible position, since the loop lowers it before use: with 100 bytes the
    // first one tried is 78.
    uint64_t end = length - kEndRecordSize + 1;
    bool found = false;
    while (end-- > lowest) {
        // The signature may also turn up by chance, so a match counts only if the comment it
        // announces fits into the archive.
        if (read32(bytes, end) == kEndSignature && end + kEndRecordSize + read16(bytes, end + 20) <= length) {
            found = true;
            break;
        }
    }
    if (!found) {
        reason = "no end of central directory record";
        return false;
    }
    // The value 0xffff passes here because zip64 archives may saturate the field; their disk
    // numbers are checked in the zip64 record below.
    if (read16(bytes, end + 4) != 0 && read16(bytes, end + 4) != 0xffff) {
        reason = "multi-disk archive";
        return false;
    }
    count = read16(bytes, end + 10);
    directorySize = read32(bytes, end + 12);
    directoryOffset = read32(bytes, end + 16);
    directoryLimit = end;
    // Without a zip64 locator right before the end record, the 16-bit and 32-bit values stand.
    // Testing the length first keeps the subtraction from wrapping.
    if (end < kZip64LocatorSize || read32(bytes, end - kZip64LocatorSize) != kZip64LocatorSignature) return true;

    const uint64_t locator = end - kZip64LocatorSize;
    const uint64_t record = read64(bytes, locator + 8);
    if (!fits(record, kZip64EndSize, locator) || read32(bytes, record) != kZip64EndSignature) {
        reason = "zip64 end record lies outside the archive";
        return false;
    }
    // The record's own size covers an extensible data sector that is never read; it still must fit.
    const uint64_t recordSize = read64(bytes, record + 4);
    // The stored size leaves out the signature and the size field itself, 12 bytes together, so
    // the smallest valid value is 56 - 12 = 44.
    if (recordSize < kZip64EndSize - 12 || !fits(record + 12, recordSize, locator)) {
        reason = "zip64 end record announces more than the archive holds";
        return false;
    }
    if (read32(bytes, record + 16) != 0 || read32(bytes, record + 20) != 0) {
        reason = "multi-disk archive";
        return false;
    }
    count = read64(bytes, record + 32);
    directorySize = read64(bytes, record + 40);
    directoryOffset = read64(bytes, record + 48);
    // The directory must now end before the zip64 record, which itself comes before the locator.
    directoryLimit = record;
    return true;
}

bool KXAssetArchive::readDirectoryEntry(uint64_t& at, uint64_t directoryEnd, uint64_t dataLimit, Entry& entry,
                                        std::string& reason) const {
    const std::string& bytes = *m_bytes;
    if (!fits(at, kDirectoryHeaderSize, directoryEnd) || read32(bytes, at) != kDirectorySignature) {
        reason = "broken central directory record";
        return false;
    }
    entry.flags = read16(bytes, at + 8);
    entry.method = read16(bytes, at + 10);
    entry.crc = read32(bytes, at + 16);
    entry.compressedSize = read32(bytes, at + 20);
    entry.size = read32(bytes, at + 24);
    const uint16_t nameLength = read16(bytes, at + 28);
    const uint16_t extraLength = read16(bytes, at + 30);
    const uint16_t commentLength = read16(bytes, at + 32);
    uint64_t localOffset = read32(bytes, at + 42);
    const uint64_t name = at + kDirectoryHeaderSize;
    // Cannot overflow: the three 16-bit lengths add at most 196605 to a position already inside
    // the archive.
    const uint64_t recordEnd = name + nameLength + extraLength + commentLength;
    if (recordEnd > directoryEnd) {
        reason = "central directory record runs past the directory";
        return false;
    }
    entry.name.assign(bytes, name, nameLength);
    // Note the negation: this is true when the sizes could not be read, not when the entry uses
    // zip64. A 32-bit field of 0xffffffff means that the real value is in the extra field.
    const bool zip64 =
        !readZip64Extra(bytes, name + nameLength, name + nameLength + extraLength, entry, localOffset,
                        entry.size == 0xffffffff, entry.compressedSize == 0xffffffff, localOffset == 0xffffffff);
    if (zip64) {
        reason = "broken zip64 sizes of " + entry.name;
        return false;
    }
    at = recordEnd;

    if (!fits(localOffset, kLocalHeaderSize, dataLimit) || read32(bytes, localOffset) != kLocalHeaderSignature) {
        reason = "local header of " + entry.name + " lies outside the archive";
        return false;
    }
    // Uses the lengths in the local header, as its extra field may differ from the directory's
    // copy. A header at 100 with a 5-byte name and no extra field puts the data at 135.
    entry.dataOffset =
        localOffset + kLocalHeaderSize + read16(bytes, localOffset + 26) + read16(bytes, localOffset + 28);
    if (!fits(entry.dataOffset, entry.compressedSize, dataLimit)) {
        reason = "data of " + entry.name + " runs past the archive";
        return false;
    }
    return true;
}

// The checksum is known only after the last block, so a false return can follow blocks the sink
// has already taken; the caller must discard them. An empty entry never calls the sink.
bool KXAssetArchive::extract(const Entry& entry, const Sink& sink, std::string& reason) const {
    const char* data = m_bytes->data() + entry.dataOffset;
    if (entry.method == kStored) {
        // Opening checked only the compressed size against the archive, while the loop below reads
        // by the plain size; they must be equal to stay in bounds.
        if (entry.compressedSize != entry.size) {
            reason = "stored entry " + entry.name + " has two sizes";
            return false;
        }
        uLong crc = crc32(0L, Z_NULL, 0);
        for (uint64_t done = 0; done < entry.size;) {
            // An entry of 150000 bytes goes out as 65536, 65536 and 18928.
            const auto block = static_cast<std::size_t>(std::min<uint64_t>(kInflateBlock, entry.size - done));
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data + done), static_cast<uInt>(block));
            if (!sink(data + done, block)) {
                reason = "could not write " + entry.name;
                return false;
            }
            done += block;
        }
        if (crc != entry.crc) reason = "checksum of " + entry.name + " does not match";
        return crc == entry.crc;
    }
    if (entry.method != kDeflated) {
        reason = "unsupported method " + std::to_string(entry.method) + " of " + entry.name;
        return false;
    }
    z_stream stream{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        reason = "inflate unavailable";
        return false;
    }
    std::vector<char> block(kInflateBlock);
    uint64_t consumed = 0;
    uint64_t produced = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Refills only when the last chunk is used up. zlib counts input in a uInt, so a larger
        // entry has to be fed in several chunks.
        if (stream.avail_in == 0 && consumed < entry.compressedSize) {
            const auto chunk = static_cast<uInt>(
                std::min<uint64_t>(std::numeric_limits<uInt>::max() / 2, entry.compressedSize - consumed));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + consumed));
            stream.avail_in = chunk;
            consumed += chunk;
        }
        stream.next_out = reinterpret_cast<Bytef*>(block.data());
        stream.avail_out = static_cast<uInt>(block.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t out = block.size() - stream.avail_out;
        if (status != Z_OK && status != Z_STREAM_END) break;
        // The input has run out before the stream's end and nothing more comes; without this exit
        // a truncated entry could keep the loop going.
        if (out == 0 && status == Z_OK && stream.avail_in == 0 && consumed == entry.compressedSize) break;
        // Never more than announced: the announced size is what the limits were checked against.
        if (out > entry.size - produced) break;
        produced += out;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(out));
        if (out > 0 && !sink(block.data(), out)) {
            // This return skips the common cleanup after the loop, so the zlib state is released
            // here.
            inflateEnd(&stream);
            reason = "could not write " + entry.name;
            return false;
        }
    }
    inflateEnd(&stream);
    // Truncated or damaged input leaves the loop without Z_STREAM_END and is reported here.
    if (status != Z_STREAM_END || produced != entry.size || crc != entry.crc) {
        reason = "data of " + entry.name + " does not inflate to its announced size and checksum";
        return false;
    }
    return true;
}
