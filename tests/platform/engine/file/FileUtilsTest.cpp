/*
 * Checks how FileUtils turns a name into a path and reads, creates and removes what is there. The
 * fixture builds three small trees in a temporary directory, for writable, cache and resource
 * files, and each file contains the name of its tree, so the contents read back tell which search
 * path won. FileUtils is a singleton, so its paths last until destroyInstance() is called, which
 * happens after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/file/FileUtils.h"
#include "support/TempDir.h"

using engine::FileUtils;

namespace {

void writeFile(const std::string& path, const std::string& contents) {
    // An output stream doesn't create missing directories, so the parents are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps line endings as given, and the temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << contents;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files().setResourceRoot(tmp.file("res"));
        files().setWritablePath(tmp.file("writable"));
        files().setCachePath(tmp.file("cache"));
        // What the game does at start-up: writable path, then cache path, then what was there.
        std::vector<std::string> paths{files().getWritablePath(), files().getCachePath()};
        for (const auto& p : files().getSearchPaths()) paths.push_back(p);
        // Replaces the whole list, which is why the earlier entries, with the resource root among
        // them, were copied to its end.
        files().setSearchPaths(paths);
        // both.txt is in all three trees, cached.txt in two and Loading.lyt only under the
        // resources, so each step of the search has a name that ends there.
        writeFile(tmp.file("writable/both.txt"), "writable");
        writeFile(tmp.file("cache/both.txt"), "cache");
        writeFile(tmp.file("res/both.txt"), "res");
        writeFile(tmp.file("cache/cached.txt"), "cache");
        writeFile(tmp.file("res/cached.txt"), "res");
        writeFile(tmp.file("res/layouts/Loading.lyt"), "res");
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    static FileUtils& files() { return *FileUtils::getInstance(); }
    testsupport::TempDir tmp;
};

TEST_F(FileUtilsTest, ResolvesThroughTheSearchPathsInOrder) {
    struct Case {
        std::string name, contents;
    } cases[] = {{"both.txt", "writable"}, {"cached.txt", "cache"}, {"layouts/Loading.lyt", "res"}};
    for (const auto& c : cases) {
        EXPECT_EQ(files().getStringFromFile(c.name), c.contents) << c.name;
        EXPECT_TRUE(files().isFileExist(c.name)) << c.name;
    }
    EXPECT_EQ(files().fullPathForFilename("both.txt"), files().getWritablePath() + "both.txt");
}

TEST_F(FileUtilsTest, RelativeSearchPathIsUnderTheResourceRootAndAbsoluteNamesStayAsGiven) {
    files().setSearchPaths({"layouts"});
    EXPECT_EQ(files().fullPathForFilename("Loading.lyt"), tmp.file("res/layouts/Loading.lyt"));
    // An absolute name skips the search: the cache directory is no longer in the list, yet its
    // file is found.
    EXPECT_EQ(files().fullPathForFilename(tmp.file("cache/both.txt")), tmp.file("cache/both.txt"));
    EXPECT_EQ(files().getStringFromFile(tmp.file("cache/both.txt")), "cache");
}

TEST_F(FileUtilsTest, MissingOrUnreadableFilesReadAsEmptyAndFalse) {
    EXPECT_EQ(files().fullPathForFilename("nothing.png"), "nothing.png");
    EXPECT_FALSE(files().isFileExist("nothing.png"));
    EXPECT_FALSE(files().isFileExist("layouts"));  // a directory is not a file
    // Starts with text in it to show that a failed read empties the output rather than leaving old
    // contents behind.
    std::string contents = "stale";
    EXPECT_FALSE(files().readFile("nothing.png", contents));
    EXPECT_TRUE(contents.empty());
    EXPECT_TRUE(files().getDataFromFile("").empty());
    // Makes a file that does exist fail to read until it is switched off again.
    files().setReadFailure("both.txt", true);
    EXPECT_FALSE(files().readFile("both.txt", contents));
    files().setReadFailure("both.txt", false);
    EXPECT_TRUE(files().readFile("both.txt", contents));
}

TEST_F(FileUtilsTest, ReadsBytesExactly) {
    // The length is given because the string has a zero as its second byte, where a plain literal
    // would end. The line ending and the 0xff byte would show any text conversion.
    const std::string bytes("a\0b\r\n\xff", 6);
    writeFile(tmp.file("writable/blob.bin"), bytes);
    auto data = files().getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

TEST_F(FileUtilsTest, CreatesDirectoriesRecursivelyAndRemovesFiles) {
    std::string deep = tmp.file("writable/a/b/c");
    EXPECT_FALSE(files().isDirectoryExist(deep));
    EXPECT_TRUE(files().createDirectory(deep));
    EXPECT_TRUE(files().isDirectoryExist(deep));
    EXPECT_TRUE(files().createDirectory(deep));  // already there
    EXPECT_TRUE(files().removeFile(tmp.file("writable/both.txt")));
    // With the writable copy gone, the same name now resolves to the next tree in the search
    // order.
    EXPECT_EQ(files().getStringFromFile("both.txt"), "cache");
    EXPECT_FALSE(files().removeFile(tmp.file("writable/both.txt")));
    EXPECT_FALSE(files().removeFile(deep));  // not a file
}

// Has no fixture, so the search list holds just the resource root: setting the writable and cache
// paths doesn't add them. A slash is added only where one is missing.
TEST(FileUtilsPaths, WritableAndCachePathsEndInSlashAndTheRootIsTheFirstSearchPath) {
    FileUtils& files = *FileUtils::getInstance();
    files.setWritablePath("/tmp/w");
    files.setCachePath("/tmp/c/");
    files.setResourceRoot("/opt/res");
    EXPECT_EQ(files.getWritablePath(), "/tmp/w/");
    EXPECT_EQ(files.getCachePath(), "/tmp/c/");
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{"/opt/res/"});
    FileUtils::destroyInstance();
}

}  // namespace
