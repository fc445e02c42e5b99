/*
 * Checks the helpers that store files in the cache directory, the checks on names and image bytes,
 * string splitting and the cached log. The cache tests work on real files below a temporary
 * directory. That directory is set in the engine's FileUtils, and the fake host answers
 * getCachePath from there, so one setter moves the cache for both. FileUtils is a shared instance
 * and has to be destroyed after each test that sets its path. The tests of names, bytes and pieces
 * just compare literal input with the expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/KXCachedLog.h"
#include "core/KXFileUtil.h"
#include "engine/file/FileUtils.h"
#include "fakejni/FakeHost.h"
#include "support/TempDir.h"
#include "support/TestImages.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string. Binary mode keeps every byte as stored.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file below the directory, relative to it, sorted.
std::vector<std::string> filesBelow(const std::string& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    }
    // Directory iteration has no fixed order, so sorting is what makes the list comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// A headless host whose cache directory is the one the test gives the engine's file utilities.
class CacheHost {
public:
    CacheHost() {
        fakejni::installHeadlessHost(m_host.registry(), {});
        // The path is read anew at each call and not when the host is built, so a test may still
        // change it in FileUtils afterwards.
        m_host.registry().answerWith({fakejni::kDeviceClass, "getCachePath", "()Ljava/lang/String;"},
                                     [](const std::vector<fakejni::HostValue>&) {
                                         return fakejni::HostValue(engine::FileUtils::getInstance()->getCachePath());
                                     });
    }

private:
    fakejni::FakeHost m_host;
};

class CacheFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(m_cacheDir);
        engine::FileUtils::getInstance()->setCachePath(m_cacheDir);
    }
    // Drops the cache path and any search paths with the instance, so the next test starts with
    // fresh file utilities.
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    // The size is passed on its own, so content with zero bytes is saved in full.
    static bool save(const std::string& path, const std::string& bytes) {
        return KXFileUtil::saveToCache(path, bytes.data(), bytes.size());
    }

    CacheHost m_host;
    testsupport::TempDir m_root;
    // Built from m_root, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string m_cacheDir = m_root.file("cache");
};

}  // namespace

TEST_F(CacheFiles, CachePathIsTheHostsCacheDirectory) {
    // The directory was set without a trailing slash and comes back with one, so a relative path
    // can be appended directly.
    EXPECT_EQ(KXFileUtil::getCachePath(), m_cacheDir + "/");
    EXPECT_EQ(KXFileUtil::cacheFilePath("banners/a.png"), m_cacheDir + "/banners/a.png");
}

TEST_F(CacheFiles, SavingCreatesEveryDirectoryLevelAndReplacesTheFile) {
    ASSERT_TRUE(save("banners/hero/a.png", "first version"));
    EXPECT_TRUE(fs::is_directory(m_cacheDir + "/banners/hero"));
    EXPECT_EQ(readFile(m_cacheDir + "/banners/hero/a.png"), "first version");

    // The new content is shorter, 6 bytes over 13, so a write that failed to truncate would leave
    // the tail of the first version behind.
    ASSERT_TRUE(save("banners/hero/a.png", "second"));
    EXPECT_EQ(readFile(m_cacheDir + "/banners/hero/a.png"), "second");

    // The explicit length of 3 is needed because the text starts with a zero byte and would
    // otherwise end up empty.
    ASSERT_TRUE(save("bannerReward.png", std::string("\0\1\2", 3)));
    EXPECT_EQ(readFile(m_cacheDir + "/bannerReward.png"), std::string("\0\1\2", 3));
    // Cached files are found through the search path the game builds with the cache directory in it.
    engine::FileUtils::getInstance()->setSearchPaths({KXFileUtil::getCachePath()});
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile("banners/hero/a.png"), "second");
}

// True means that a file was really deleted. The second call finds nothing and returns false, and
// the directory stays even when its last file is gone.
TEST_F(CacheFiles, RemovingDeletesOnlyAnExistingCacheFile) {
    ASSERT_TRUE(save("banners/a.png", "x"));
    EXPECT_TRUE(KXFileUtil::removeFromCache("banners/a.png"));
    EXPECT_FALSE(fs::exists(m_cacheDir + "/banners/a.png"));
    EXPECT_FALSE(KXFileUtil::removeFromCache("banners/a.png"));
    EXPECT_FALSE(KXFileUtil::removeFromCache("banners"));  // a directory is no cache file
    EXPECT_TRUE(fs::is_directory(m_cacheDir + "/banners"));
}

TEST_F(CacheFiles, WithoutACacheDirectoryNothingIsSaved) {
    engine::FileUtils::getInstance()->setCachePath("");
    // An empty path stays empty and gains no slash, since "/" would name the root of the file
    // system.
    EXPECT_EQ(KXFileUtil::getCachePath(), "");
    EXPECT_FALSE(save("a.png", "x"));
    EXPECT_TRUE(filesBelow(m_root.path()).empty());
}

TEST_F(CacheFiles, SavingFailsWhenTheFileCannotBeWritten) {
    fs::create_directories(m_cacheDir + "/taken.png");  // a directory where the file should go
    EXPECT_FALSE(save("taken.png", "x"));
    std::ofstream(m_cacheDir + "/plain") << "file";
    EXPECT_FALSE(save("plain/a.png", "x"));  // its directory level is a file
}

// Each parameter is one relative path that all three cache functions have to refuse.
class CachePathRefused : public CacheFiles, public ::testing::WithParamInterface<const char*> {};

TEST_P(CachePathRefused, NeverWritesOutsideTheCacheDirectory) {
    // The banners level must exist on disk, otherwise banners/../../victim.txt would not resolve
    // to the file and the test would pass without any refusal.
    fs::create_directories(m_cacheDir + "/banners");
    std::ofstream(m_root.file("victim.txt")) << "keep";
    EXPECT_EQ(KXFileUtil::cacheFilePath(GetParam()), "");
    EXPECT_FALSE(save(GetParam(), "overwritten"));
    EXPECT_FALSE(KXFileUtil::removeFromCache(GetParam()));
    // The list holds regular files only, so the empty cache directories do not appear, while a
    // stray file at either level would.
    EXPECT_EQ(filesBelow(m_root.path()), (std::vector<std::string>{"victim.txt"}));
    EXPECT_EQ(readFile(m_root.file("victim.txt")), "keep");
}

INSTANTIATE_TEST_SUITE_P(Paths, CachePathRefused,
                         ::testing::Values("../victim.txt", "banners/../../victim.txt", "banners/..", "..", "",
                                           "banners/", "banners//a.png", "./a.png", "banners\\..\\..\\victim.txt"));

// The path depends on the temporary directory and is known only at run time, so it cannot join the
// literal parameters above. The target lies in that directory, next to the cache.
TEST(CachePathRefusedAbsolute, AnAbsolutePathIsRefused) {
    CacheHost host;
    testsupport::TempDir root;
    engine::FileUtils::getInstance()->setCachePath(root.file("cache"));
    std::string target = root.file("victim.txt");
    EXPECT_FALSE(KXFileUtil::saveToCache(target, "x", 1));
    EXPECT_FALSE(fs::exists(target));
    engine::FileUtils::destroyInstance();
}

// Slash and backslash both separate components here. Control characters are dropped from the name,
// so a, newline, b, 0x01, 0x7f and .png become ab.png, while a last component of "." or ".." gives
// an empty name.
TEST(SafeCacheFileName, KeepsOnlyAUsableLastComponent) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://static.example/release/ja/banner_01.png", "banner_01.png"},
        {"hero.png", "hero.png"},
        {"../../etc/passwd", "passwd"},
        {"https://static.example/release/..", ""},
        {"https://static.example/release/.", ""},
        {"https://static.example/release/", ""},
        {"..\\..\\x.png", "x.png"},
        {std::string("a\nb\x01\x7f.png"), "ab.png"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(KXFileUtil::safeCacheFileName(input), expected) << input;
}

// Stricter than safeCacheFileName: the address must start with http or https in either case, query
// and fragment are cut off, and a name with a percent sign, a backslash or non-ASCII bytes is
// refused as a whole instead of being repaired. An address without a path gives nothing, so the
// host is not mistaken for a file.
TEST(BannerFileName, TakesAPlainLastComponentOfAWebAddressOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://static.example/banners/l.png", "l.png"},
        {"HTTPS://static.example/a/b/Hero_Top-1.jpg", "Hero_Top-1.jpg"},
        {"http://static.example/x.png?v=2", "x.png"},
        {"http://static.example/x.png#top", "x.png"},
        {"http://static.example/a/", ""},
        {"http://static.example", ""},
        {"http://static.example/..", ""},
        {"http://static.example/.", ""},
        {"http://static.example/%2e%2e", ""},
        {"http://static.example/a%2Fb.png", ""},
        {"http://static.example/a\\b.png", ""},
        {"http://static.example/\xE5\x90\x8D.png", ""},
        {"../x.png", ""},
        {"file:///tmp/x.png", ""},
        {"ftp://static.example/x.png", ""},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(KXFileUtil::bannerFileName(url), expected) << url;
}

// The extension picks the format to check against, so a valid PNG under a .jpg name fails just as
// broken data does.
TEST(LoadImageByData, ChecksTheBytesInTheFormatTheNameGives) {
    std::string png = testimages::png(4, 3);
    std::string jpeg = testimages::jpeg(4, 3);
    EXPECT_TRUE(KXFileUtil::loadImageByData("banners/a.png", png.data(), png.size()));
    EXPECT_TRUE(KXFileUtil::loadImageByData("picture.jpg", jpeg.data(), jpeg.size()));
    EXPECT_FALSE(KXFileUtil::loadImageByData("picture.jpg", png.data(), png.size()));
    EXPECT_FALSE(KXFileUtil::loadImageByData("a.png", jpeg.data(), jpeg.size()));
    EXPECT_FALSE(KXFileUtil::loadImageByData("a.png", png.data(), png.size() / 2));  // truncated download
    EXPECT_FALSE(KXFileUtil::loadImageByData("a.png", "<html>404</html>", 16));
    EXPECT_FALSE(KXFileUtil::loadImageByData("a.png", nullptr, 0));
}

// n separators give n + 1 pieces: the three commas in ",a,,b" yield four, two of them empty. Empty
// input therefore gives one empty piece, not an empty list.
TEST(Split, KeepsEveryPieceIncludingTheLast) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(KXFileUtil::split("", ','), Pieces{""});
    EXPECT_EQ(KXFileUtil::split("a,", ','), (Pieces{"a", ""}));
    EXPECT_EQ(KXFileUtil::split(",a,,b", ','), (Pieces{"", "a", "", "b"}));
    EXPECT_EQ(KXFileUtil::split("no separator", ','), Pieces{"no separator"});
}

TEST(CachedLog, KeepsTheNewest1024LinesAndFlushesThemOldestFirst) {
    KXCachedLog* log = KXCachedLog::sharedLog();
    log->clear();
    for (int i = 1; i <= 1025; ++i) log->push("line " + std::to_string(i));
    ASSERT_EQ(log->lines().size(), 1024u);
    EXPECT_EQ(log->lines().front(), "line 2");

    log->clear();
    log->push("first");
    log->push("second");
    testing::internal::CaptureStdout();
    // Flushing writes each line with its own line break to standard output and empties the log.
    log->flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\nsecond\n");
    EXPECT_TRUE(log->lines().empty());
    // The log is a shared instance, so it is destroyed here to leave nothing for later tests.
    KXCachedLog::destroyLog();
}
