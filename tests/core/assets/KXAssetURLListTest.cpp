/*
 * Feeds JSON answers to KXAssetURLList and checks the entries and update time it takes from them,
 * the names it refuses, and its files. An answer fills the list, save() writes the pending file,
 * and resume() on another list reads that file back and deletes it. The fixture gives each test
 * its own download directory for these files.
 */
#include <gtest/gtest.h>

#include <string>

#include "AssetTestSupport.h"
#include "core/KXAssetURLList.h"
#include "core/KXSaveData.h"
#include "fakejni/FakeHost.h"
#include "support/FullDisk.h"

namespace {

using assettest::exists;
using assettest::readFile;
using assettest::writeFile;

class KXAssetURLListTest : public ::testing::Test {
protected:
    assettest::DownloadDirectory m_dir;
};

TEST_F(KXAssetURLListTest, ReadsEntriesInOrderTrimmedWithTheLastOnTop) {
    KXAssetURLList list;
    // In a raw string \t and \n reach the parser as JSON escapes and become white space only when
    // decoded, so trimming has to come after parsing.
    list.readAssetData(R"({"assets":[{"url":" http://h/a ","name":"\ta.png\n"},{"url":"http://h/b","name":"b.zip"}],)"
                       R"("updatedAt":1700000123})");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.entries()[0].url, "http://h/a");
    EXPECT_EQ(list.entries()[0].name, "a.png");
    EXPECT_EQ(list.top().name, "b.zip");
    EXPECT_EQ(list.getUpdateTime(), 1700000123);
    list.pop();
    EXPECT_EQ(list.top().name, "a.png");
}

TEST_F(KXAssetURLListTest, MissingUpdateTimeIsZeroAndTextThatIsNoObjectKeepsTheOldOne) {
    KXSaveData::sharedData()->setLastUpdateAsset(555);
    KXAssetURLList list;
    EXPECT_EQ(list.getUpdateTime(), 555);
    // Valid JSON, but an array at the top: no entry is taken and 555 stays. An object without
    // updatedAt does count as an answer and sets the time to 0.
    list.readAssetData(R"([{"url":"u","name":"n"}])");
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.getUpdateTime(), 555);
    list.readAssetData("{\"assets\":[{\"url\":\"u\",\"name\":\"n\"}]}");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.getUpdateTime(), 0);
    list.readAssetData("not json");
    EXPECT_TRUE(list.empty()) << "a new answer always empties the list";
}

TEST_F(KXAssetURLListTest, NamesThatWouldLeaveTheDownloadDirectoryAreDropped) {
    KXAssetURLList list;
    // One bad entry does not discard the rest: five of the six names go and u6 stays.
    list.readAssetData(R"({"assets":[{"url":"u1","name":"../escape.png"},{"url":"u2","name":"/etc/escape.png"},)"
                       R"({"url":"u3","name":"img/../../escape.png"},{"url":"u4","name":"tmp_asset_list.json"},)"
                       R"({"url":"u5","name":""},{"url":"u6","name":"ok.png"}]})");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.top().url, "u6");
}

struct NameCase {
    // A std::string, since some names hold a null byte at which a C string would end.
    std::string name;
    bool safe;
};

class SafeNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeNameTest, OnlyRelativeNamesInsideTheDirectoryThatAreNotTheGamesOwnAreSafe) {
    EXPECT_EQ(KXAssetURLList::isSafeName(GetParam().name), GetParam().safe) << GetParam().name;
}

// Whole path parts are compared: "..a.png" passes, ".." does not. The game's own names are refused
// at the top of the directory, also with a suffix as in "tmp_ctf.part", but "x/assetUpdateTime"
// and "tqd.orzo" are other files. The lengths 20 and 12 keep the bytes after the null; a C file
// function would stop there and open "tqd.orz" for the second.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeNameTest,
    ::testing::Values(
        NameCase{"a.png", true}, NameCase{"img/a.png", true}, NameCase{"..a.png", true}, NameCase{"..", false},
        NameCase{"../a.png", false}, NameCase{"img/../a.png", false}, NameCase{"img\\..\\a.png", false},
        NameCase{"/a.png", false}, NameCase{"img/", false}, NameCase{"./tqd.orz", false}, NameCase{"tmp.zip", false},
        NameCase{"tqd.orz", false}, NameCase{"tqd.orz.unreadable", false}, NameCase{"engine_preferences.kvs", false},
        NameCase{"map_bgm", false}, NameCase{"tmp_ctf", false}, NameCase{"tmp_ctf.part", false},
        NameCase{"assetUpdateTime", false}, NameCase{"cacert.pem", false}, NameCase{"tmp_asset_list.json", false},
        NameCase{"tmp_download/a.png", false}, NameCase{"x/assetUpdateTime", true}, NameCase{"tqd.orzo", true},
        NameCase{std::string("a.png\0/../../tqd.orz", 20), false}, NameCase{std::string("tqd.orz\0.png", 12), false},
        NameCase{"img/a\x01.png", false}, NameCase{"a\x7f.png", false}, NameCase{"img/\xE3\x82\xA2.png", true}));

TEST_F(KXAssetURLListTest, TheCacheFolderIsTheGamesWhenTheHostPutsItInTheDownloadDirectory) {
    fakejni::FakeHost host;
    fakejni::HeadlessHostOptions options;
    // Set before isSafeName is asked. "cached" merely begins like "cache", so it shows that the
    // whole folder name is compared.
    options.cachePath = m_dir.file("cache");
    fakejni::installHeadlessHost(host.registry(), options);
    EXPECT_FALSE(KXAssetURLList::isSafeName("cache/banner.png"));
    EXPECT_TRUE(KXAssetURLList::isSafeName("cached/banner.png"));
}

TEST_F(KXAssetURLListTest, PendingFileHasTheFixedShapeAndReadsBack) {
    KXAssetURLList list;
    list.readAssetData(R"({"assets":[{"url":"http://h/a","name":"a.png"},{"url":"http://h/q","name":"q\"uote.txt"}],)"
                       R"("updatedAt":42})");
    list.save();
    EXPECT_EQ(readFile(m_dir.file(KXAssetURLList::kPendingListFile)),
              R"({"assets":[{"name":"a.png","url":"http://h/a"},{"name":"q\"uote.txt","url":"http://h/q"}],)"
              R"("updatedAt":42})");

    KXAssetURLList resumed;
    ASSERT_TRUE(resumed.resume());
    EXPECT_FALSE(exists(m_dir.file(KXAssetURLList::kPendingListFile))) << "resuming consumes the file";
    ASSERT_EQ(resumed.size(), 2u);
    EXPECT_EQ(resumed.top().name, "q\"uote.txt");
    EXPECT_EQ(resumed.getUpdateTime(), 42);
    EXPECT_FALSE(KXAssetURLList().resume()) << "no file, nothing to resume";
}

TEST_F(KXAssetURLListTest, PendingFileThatCannotBeWrittenKeepsThePreviousOne) {
    KXAssetURLList list;
    list.readAssetData(R"({"assets":[{"url":"u1","name":"one.png"}],"updatedAt":3})");
    list.save();
    const std::string previous = readFile(KXAssetURLList::pendingListPath());
    // The 200 entries need 26 characters each, over 5000 in all, while the limit below is the 56
    // of the old file plus 16. Writing straight over the old file would lose it here.
    std::string many = "{\"assets\":[";
    for (int i = 0; i < 200; ++i) many += std::string(i ? "," : "") + "{\"url\":\"u\",\"name\":\"n.png\"}";
    list.readAssetData(many + "],\"updatedAt\":4}");
    {
        testsupport::ScopedFullDisk full(previous.size() + 16);
        list.save();
    }
    EXPECT_EQ(readFile(KXAssetURLList::pendingListPath()), previous);
    EXPECT_FALSE(exists(KXAssetURLList::pendingListPath() + ".part"));
}

TEST_F(KXAssetURLListTest, PendingFileThatIsNoJsonIsDeletedAndNotResumed) {
    // Cut off inside an entry. Deleting the file keeps the next resume from meeting the same
    // broken text.
    writeFile(m_dir.file(KXAssetURLList::kPendingListFile), "{\"assets\":[{\"name\":");
    KXAssetURLList list;
    EXPECT_FALSE(list.resume());
    EXPECT_FALSE(exists(m_dir.file(KXAssetURLList::kPendingListFile)));
}

TEST_F(KXAssetURLListTest, UpdateTimeIsStoredInItsFile) {
    KXAssetURLList list;
    list.readAssetData(R"({"assets":[],"updatedAt":1234})");
    list.saveUpdateTime();
    EXPECT_EQ(readFile(m_dir.file("assetUpdateTime")), "1234");
    EXPECT_EQ(KXAssetURLList().getUpdateTime(), 1234);
}

}  // namespace
