/*
 * Checks that the asset store changes the download directory completely or not at all. Archives
 * are built in memory, some are then altered byte by byte, and the store unpacks them into a
 * temporary directory. The whole content of that directory is compared afterwards, so a lost old
 * file and a leftover new one both show. A table of cases covers the archive formats and the
 * grounds for refusal; single tests cover a failure at the last entry, false sizes in the zip64
 * records and plain files on a full disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AssetTestSupport.h"
#include "core/KXAssetArchive.h"
#include "core/KXAssetStore.h"
#include "core/KXOS.h"
#include "engine/base/Log.h"
#include "support/FullDisk.h"

namespace {

using assettest::readFile;
using assettest::writeFile;
using assettest::ZipEdit;
using assettest::zipWith;
using Entries = std::vector<std::pair<std::string, std::string>>;

// The entries cover folders in names, a long run that compresses well with a different ending, and
// an empty file. The first two collide with kOldFiles once their folders are dropped, so an update
// has to replace those.
const Entries kFaces = {{"img/face.png", "new face"}, {"snd/bell.ogg", std::string(3000, 'b') + "end"}, {"c.txt", ""}};
const std::map<std::string, std::string> kOldFiles = {{"face.png", "old face"}, {"bell.ogg", "old bell"}};

class AssetStoreTest : public ::testing::Test {
protected:
    // Made anew for each call, so nothing is carried from one call to the next except what lies on
    // disk. The directory is asked for each time, after m_dir has redirected the writable path.
    KXAssetStore store() const { return KXAssetStore(KXOS::getDLAssetDirectory()); }
    std::string file(const std::string& name) const { return m_dir.file(name); }
    void writeOldFiles() const {
        for (const auto& [name, data] : kOldFiles) writeFile(file(name), data);
    }
    // The download directory holds exactly these files (the game's own aside).
    std::map<std::string, std::string> directoryFiles() const {
        // Names are relative to the directory. Folders are listed too, with a trailing "/" and
        // empty content, so a working folder left behind makes the comparison fail.
        std::map<std::string, std::string> found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(m_dir.path())) {
            const std::string name = std::filesystem::relative(item.path(), m_dir.path()).string();
            if (item.is_regular_file() && name != "tmp_asset_list.json") found[name] = readFile(item.path().string());
            if (item.is_directory()) found[name + "/"] = "";
        }
        return found;
    }

    assettest::DownloadDirectory m_dir;
};

// The archive is given as a function, so it is built when its test runs and not when the table is
// registered. The name becomes part of the test's name and may hold only letters and digits.
struct ArchiveCase {
    const char* name;
    std::function<std::string()> make;
    // Empty: the archive is refused and the old files stay.
    std::map<std::string, std::string> unpacked;
};

// The folders img/ and snd/ are gone here, because unpacking keeps only the last part of each
// name.
std::map<std::string, std::string> facesUnpacked() {
    return {{"face.png", "new face"}, {"bell.ogg", std::string(3000, 'b') + "end"}, {"c.txt", ""}};
}

// The edit works on the finished bytes, which allows archives the writer would not produce itself,
// such as ones with false sizes or methods.
std::string edited(const assettest::ZipStyle& style, const std::function<void(std::string&)>& edit) {
    std::string zip = zipWith(kFaces, style);
    edit(zip);
    return zip;
}

class ArchiveTableTest : public AssetStoreTest, public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveTableTest, UnpacksByteForByteOrIsRefusedWithNothingWritten) {
    // Old files are there in every case: a refusal must leave them as they are, and a success must
    // replace those of the same name.
    writeOldFiles();
    const std::string archive = GetParam().make();
    std::string reason;
    const bool unpacked = store().unpackArchive(archive, reason);
    if (GetParam().unpacked.empty()) {
        EXPECT_FALSE(unpacked);
        EXPECT_FALSE(reason.empty());
        // Comparing the whole directory also catches entries written before the archive was
        // refused.
        EXPECT_EQ(directoryFiles(), kOldFiles) << reason;
    } else {
        EXPECT_TRUE(unpacked) << reason;
        EXPECT_EQ(directoryFiles(), GetParam().unpacked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ArchiveTableTest,
    ::testing::Values(
        ArchiveCase{"Stored",
                    [] {
                        // The braces fill ZipStyle in order: seekable, zip64, method.
                        return zipWith(kFaces, {true, false, Poco::Zip::ZipCommon::CM_STORE});
                    },
                    facesUnpacked()},
        ArchiveCase{"Deflated", [] { return zipWith(kFaces, {}); }, facesUnpacked()},
        ArchiveCase{"DataDescriptors",
                    [] {
                        return zipWith(kFaces, {false, false});
                    },
                    facesUnpacked()},
        ArchiveCase{"Zip64",
                    [] {
                        return zipWith(kFaces, {true, true});
                    },
                    facesUnpacked()},
        ArchiveCase{"Zip64WithDataDescriptors",
                    [] {
                        return zipWith(kFaces, {false, true});
                    },
                    facesUnpacked()},
        ArchiveCase{"Deflate64Entry",
                    [] { return edited({}, [](std::string& zip) { ZipEdit::setFlagsAndMethod(zip, "c.txt", 0, 9); }); },
                    {}},
        ArchiveCase{"EncryptedEntry",
                    [] { return edited({}, [](std::string& zip) { ZipEdit::setFlagsAndMethod(zip, "c.txt", 1, 8); }); },
                    {}},
        ArchiveCase{
            "Bzip2Entry",
            [] { return edited({}, [](std::string& zip) { ZipEdit::setFlagsAndMethod(zip, "c.txt", 0, 12); }); },
            {}},
        ArchiveCase{
            "AesEntry",
            [] { return edited({}, [](std::string& zip) { ZipEdit::setFlagsAndMethod(zip, "c.txt", 1, 99); }); },
            {}},
        ArchiveCase{"NameClashAfterFlattening",
                    [] {
                        // Both names become face.png without their folders, and neither may
                        // silently win.
                        return zipWith({{"a/face.png", "first"}, {"b/face.png", "second"}}, {});
                    },
                    {}},
        ArchiveCase{"DuplicateName",
                    [] {
                        // The writer gets two different names, and the second is patched
                        // afterwards. They must be equally long, because rename overwrites in
                        // place and leaves the length fields alone.
                        std::string zip = zipWith({{"face.png", "first"}, {"fact.png", "second"}}, {});
                        ZipEdit::rename(zip, "fact.png", "face.png");
                        return zip;
                    },
                    {}},
        ArchiveCase{
            "EntryAboveTheSizeLimit",
            [] { return edited({}, [](std::string& zip) { ZipEdit::announceSize(zip, "c.txt", 300u << 20); }); },
            {}},
        ArchiveCase{"ArchiveAboveTheTotalLimit",
                    [] {
                        // Three entries of 200 MiB announce 600 MiB together, although the real
                        // content is about 3 KB. The refusal therefore has to come from the
                        // announced sizes.
                        return edited({}, [](std::string& zip) {
                            for (const auto& [name, data] : kFaces) ZipEdit::announceSize(zip, name, 200u << 20);
                        });
                    },
                    {}},
        ArchiveCase{
            "EntryThatInflatesToMoreThanAnnounced",
            [] { return edited({}, [](std::string& zip) { ZipEdit::announceSize(zip, "snd/bell.ogg", 100); }); },
            {}},
        ArchiveCase{"NoArchive", [] { return std::string("this is no archive"); }, {}},
        ArchiveCase{"DirectoriesMacFilesAndTheGamesOwnNamesStayInTheArchive",
                    [] {
                        // Only a.png is unpacked. The other three entries are passed over without
                        // refusing the archive, and the old files stay because nothing here
                        // replaces them.
                        return zipWith({{"img/a.png", "a"},
                                        {"__MACOSX/img/._a.png", "fork"},
                                        {"x/tqd.orz", "not a save"},
                                        {"engine_preferences.kvs", "not a store"}},
                                       {});
                    },
                    {{"face.png", "old face"}, {"bell.ogg", "old bell"}, {"a.png", "a"}}}),
    [](const ::testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.name); });

// The writer's styles are what the table's names say: sizes after the data, and zip64 records.
TEST_F(AssetStoreTest, TheTestArchivesAreOfTheirStyle) {
    const std::string streamed = zipWith(kFaces, {false, false});
    const std::size_t local = ZipEdit::headers(streamed, ZipEdit::kLocal, "c.txt").at(0);
    // Bit 3 of the flags, at offset 6 of the local header, says that sizes and checksum follow the
    // data.
    EXPECT_EQ(ZipEdit::read16(streamed, local + 6) & 0x0008, 0x0008) << "a data descriptor follows the data";
    const std::string zip64 = zipWith(kFaces, {true, true});
    // An archive without a comment ends in a 22-byte end record, and the 20-byte zip64 locator
    // stands right before it: 22 + 20 = 42. The value is the locator's signature.
    EXPECT_EQ(ZipEdit::read32(zip64, zip64.size() - 42), 0x07064b50u);
}

TEST_F(AssetStoreTest, AnUpdateThatFailsAtItsLastEntryLeavesEveryOldFile) {
    writeOldFiles();
    writeFile(file("c.txt"), "old c");
    // The damaged entry comes last, so a store that wrote files as it went would already have
    // replaced the first two. Stored entries keep their bytes as they are, so the flipped byte,
    // number 2500 of 5000, changes content and is found by the checksum.
    std::string zip = zipWith({{"face.png", "new face"}, {"bell.ogg", "new bell"}, {"c.txt", std::string(5000, 'c')}},
                              {true, false, Poco::Zip::ZipCommon::CM_STORE});
    ZipEdit::damageData(zip, "c.txt");
    std::string reason;
    EXPECT_FALSE(store().unpackArchive(zip, reason));
    EXPECT_NE(reason.find("c.txt"), std::string::npos) << reason;
    EXPECT_EQ(directoryFiles(), (std::map<std::string, std::string>{
                                    {"face.png", "old face"}, {"bell.ogg", "old bell"}, {"c.txt", "old c"}}));
}

// A 405-byte archive whose zip64 end record claims a gigabyte must not make anyone reserve one.
TEST_F(AssetStoreTest, AnArchiveWhoseDirectoryLiesIsRefusedBeforeAnythingIsAllocated) {
    const std::string good = zipWith({{"a.png", "a"}}, {true, true});
    // The way to the zip64 end record goes backwards: the end record takes the last 22 bytes, the
    // locator the 20 before it, and the record's offset stands 8 bytes into the locator. The low
    // half of that offset is enough for so small an archive.
    const std::size_t end = good.size() - 22;
    const std::size_t locator = end - 20;
    ASSERT_EQ(ZipEdit::read32(good, locator), 0x07064b50u) << "the writer made a zip64 archive";
    const std::size_t record = ZipEdit::read32(good, locator + 8);
    ASSERT_EQ(ZipEdit::read32(good, record), 0x06064b50u);
    // The fields are 8 bytes wide and are written as two halves. The directory size 0x7f and
    // 0xffffff00 gives 0x7fffffff00, nearly 512 GiB; 0x40000000 is 1 GiB.
    struct Lie {
        const char* what;
        std::size_t at;
        uint32_t low;
        uint32_t high;
    };
    for (const Lie& lie :
         {Lie{"record size", record + 4, 0x40000000u, 0}, Lie{"entry count", record + 32, 0x40000000u, 0},
          Lie{"directory size", record + 40, 0xffffff00u, 0x7fu},
          Lie{"directory offset", record + 48, 0x40000000u, 0}}) {
        // Each lie starts from a fresh copy, so only one field is false at a time.
        std::string zip = good;
        ZipEdit::write32(zip, lie.at, lie.low);
        ZipEdit::write32(zip, lie.at + 4, lie.high);
        KXAssetArchive archive;
        std::string reason;
        EXPECT_FALSE(archive.open(zip, reason)) << lie.what;
        EXPECT_TRUE(archive.entries().empty());
    }
    std::string zip = good;
    // Offset 42 of a directory record tells where the entry's local header starts; the new value
    // points almost 2 GiB beyond this small archive.
    ZipEdit::write32(zip, ZipEdit::headers(zip, ZipEdit::kDirectory, "a.png").at(0) + 42, 0x7ffffff0u);
    KXAssetArchive archive;
    std::string reason;
    EXPECT_FALSE(archive.open(zip, reason)) << "a local header beyond the end";
    // The unaltered archive opens, so the refusals come from the edits. It is opened with the
    // object that has just failed, which must be usable again.
    EXPECT_TRUE(archive.open(good, reason)) << reason;
}

TEST_F(AssetStoreTest, APlainFileGetsItsFoldersAndAppearsWholeOrNotAtAll) {
    // Unlike an unpacked entry, a plain file keeps its folders, and missing ones are created.
    ASSERT_TRUE(store().savePlainFile("img/ui/icon.png", "icon"));
    EXPECT_EQ(readFile(file("img/ui/icon.png")), "icon");

    writeFile(file("big.dat"), "the old file");
    {
        // The disk counts as full only inside this block; it must be over before the checks below.
        testsupport::ScopedFullDisk full(64);
        EXPECT_FALSE(store().savePlainFile("big.dat", std::string(4096, 'x')));
    }
    EXPECT_EQ(readFile(file("big.dat")), "the old file");
    // The exact listing also shows that the failed write left no partial file under another name.
    EXPECT_EQ(directoryFiles(),
              (std::map<std::string, std::string>{
                  {"img/", ""}, {"img/ui/", ""}, {"img/ui/icon.png", "icon"}, {"big.dat", "the old file"}}));
}

}  // namespace
