/*
 * Checks that a key-value store keeps its values across restarts, failed writes, killed processes
 * and damaged files. A restart is imitated by destroying the singleton: the next call to store()
 * builds a new one, which reads the file again. Changes gather in memory and reach the disk on
 * flush, on destruction or when the writable path changes. The fixture gives every test a
 * directory of its own, and some tests write the store's file by hand to set up a state the class
 * would not produce itself.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/file/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

// Binary mode keeps the bytes exactly as they are on disk, so a cut-off copy can be made from
// them.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setWritablePath(tmp.path()); }
    // The store goes first, since destroying it may still write pending changes to the path that
    // FileUtils was given.
    void TearDown() override {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Asks for the instance on every call and never keeps it, so a test may destroy the store and
    // simply carry on with the reloaded one.
    static UserDefault& store() { return *UserDefault::getInstance(); }
    std::string filePath() const { return tmp.file(UserDefault::kFileName); }
    testsupport::TempDir tmp;
};

TEST_F(UserDefaultTest, TypedValuesSurviveARestart) {
    // Tab, newline, carriage return and backslash would clash with a file made of tab-separated
    // lines unless they are escaped; the three high bytes are one UTF-8 character.
    const std::string awkward = "tab\there\nnew line \\ back slash \xe3\x81\x82 \r end";
    store().setBoolForKey("bgm_enable", true);
    // The smallest int, spelled as a difference because 2147483648 does not fit an int and so
    // cannot simply be negated.
    store().setIntegerForKey("TutorialState", -2147483647 - 1);
    store().setFloatForKey("f", 0.1f);
    store().setDoubleForKey("assetUpdateTime", 1700000000.123456789);
    store().setStringForKey("pushKeys", awkward);
    store().setStringForKey("with\ttab key", "v");
    ASSERT_TRUE(store().flush());
    UserDefault::destroyInstance();

    EXPECT_TRUE(store().getBoolForKey("bgm_enable"));
    EXPECT_EQ(store().getIntegerForKey("TutorialState"), -2147483647 - 1);
    // Compared exactly, not nearly: the text form must carry enough digits to give back the same
    // float, and the same goes for the double below.
    EXPECT_EQ(store().getFloatForKey("f"), 0.1f);
    EXPECT_EQ(store().getDoubleForKey("assetUpdateTime"), 1700000000.123456789);
    EXPECT_EQ(store().getStringForKey("pushKeys"), awkward);
    EXPECT_EQ(store().getStringForKey("with\ttab key"), "v");
}

TEST_F(UserDefaultTest, DefaultsForAbsentKeysAndConversionsForOtherTypes) {
    EXPECT_EQ(store().getIntegerForKey("none"), 0);
    EXPECT_EQ(store().getIntegerForKey("none", 7), 7);
    EXPECT_FALSE(store().getBoolForKey("none"));
    EXPECT_TRUE(store().getBoolForKey("none", true));
    EXPECT_EQ(store().getStringForKey("none", "d"), "d");
    store().setStringForKey("text", "42abc");
    store().setStringForKey("false", "false");
    store().setBoolForKey("flag", true);
    // A string read as a number yields its leading digits, so "42abc" is 42. Read as a bool, the
    // text "false" is a real value and beats the default of true.
    EXPECT_EQ(store().getIntegerForKey("text"), 42);
    EXPECT_EQ(store().getFloatForKey("text"), 42.0f);
    EXPECT_TRUE(store().getBoolForKey("text"));
    EXPECT_FALSE(store().getBoolForKey("false", true));
    EXPECT_EQ(store().getIntegerForKey("flag"), 1);
}

TEST_F(UserDefaultTest, NothingReachesTheFileBeforeFlushAndTearDownFlushes) {
    store().setIntegerForKey("lastChatUpdate", 5);
    EXPECT_FALSE(std::filesystem::exists(filePath()));
    // No flush was called, so the value read next can only come from a write made during
    // destruction.
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("lastChatUpdate"), 5);
}

TEST_F(UserDefaultTest, ResetForgetsEveryKeyAndDeletesTheFile) {
    store().setIntegerForKey("k", 1);
    store().flush();
    store().reset();
    EXPECT_FALSE(store().hasKey("k"));
    EXPECT_FALSE(std::filesystem::exists(filePath()));
    // Reloading shows that the destruction itself did not write the forgotten key back.
    UserDefault::destroyInstance();
    EXPECT_FALSE(store().hasKey("k"));
}

TEST_F(UserDefaultTest, LeftoverTemporaryFileFromAKilledWriteIsIgnored) {
    store().setIntegerForKey("k", 1);
    store().flush();
    std::string intact = readAll(filePath());
    // The stream is a temporary that closes at the end of the statement, so the partial file is on
    // disk before the store is reloaded. It holds k = 2, which must not win over the 1 in the real
    // file.
    std::ofstream(filePath() + ".tmp") << "EMBERFALL-KVS 1\ni\tk\t2";  // cut off mid-write
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("k"), 1);
    store().setIntegerForKey("k", 3);
    ASSERT_TRUE(store().flush());
    // A successful flush leaves no temporary file behind, not even the one that lay there before.
    EXPECT_FALSE(std::filesystem::exists(filePath() + ".tmp"));
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("k"), 3);
}

TEST_F(UserDefaultTest, KillDuringRepeatedFlushesLeavesACompleteStore) {
    // The pipe tells the parent when the child has done 20 flushes; until then the read below
    // blocks.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never leaves this loop, so it cannot run the parent's checks or the fixture's
        // cleanup; the kill ends it.
        for (int i = 1;; ++i) {
            store().setIntegerForKey("generation", i);
            // Length and letter both follow from i, so a payload can be matched to its generation.
            // For i = 20 it is 20006 times 'u'. A mix of two writes would fail the comparison.
            store().setStringForKey("payload", std::string(20000 + i % 7, static_cast<char>('a' + i % 26)));
            store().flush();
            if (i == 20) (void)!write(ready[1], "x", 1);
        }
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(child, SIGKILL);
    // Waits until the child is really gone, so that nothing writes to the file while the parent
    // reads it.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    // The parent has not used the store before this call, so it loads what the child left on disk.
    int generation = store().getIntegerForKey("generation");
    EXPECT_GE(generation, 20);
    EXPECT_EQ(store().getStringForKey("payload"),
              std::string(20000 + generation % 7, static_cast<char>('a' + generation % 26)));
}

TEST_F(UserDefaultTest, DamagedFileLoadsAsAnEmptyStoreThatStillWorks) {
    store().setIntegerForKey("a", 1);
    store().setIntegerForKey("b", 2);
    store().flush();
    UserDefault::destroyInstance();
    std::string whole = readAll(filePath());
    // Two cuts of a good file, plain garbage, an empty file, a record of unknown type and one with
    // an unknown escape. Loading is all or nothing: the first cut still contains whole records,
    // and "a" must be absent all the same.
    const std::string damaged[] = {whole.substr(0, whole.size() - 4),
                                   whole.substr(0, 20),
                                   "garbage\n",
                                   "",
                                   "EMBERFALL-KVS 1\nx\tk\tv\nEND 1\n",
                                   "EMBERFALL-KVS 1\ni\tk\tbad\\q\nEND 1\n"};
    for (const auto& contents : damaged) {
        std::ofstream(filePath(), std::ios::binary | std::ios::trunc) << contents;
        EXPECT_FALSE(store().hasKey("a")) << contents;
        EXPECT_FALSE(store().hasKey("k")) << contents;
        // Forces the next round to load its own contents rather than answer from memory.
        UserDefault::destroyInstance();
    }
    store().setIntegerForKey("a", 9);
    ASSERT_TRUE(store().flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("a"), 9);
}

TEST_F(UserDefaultTest, FlushIntoAMissingDirectoryFailsAndKeepsTheChanges) {
    FileUtils::getInstance()->setWritablePath(tmp.file("gone"));
    store().setIntegerForKey("k", 1);
    // The directory does not exist yet, so the write fails, but the change stays marked as
    // unsaved.
    EXPECT_FALSE(store().flush());
    std::filesystem::create_directory(tmp.file("gone"));
    EXPECT_TRUE(store().flush());  // still pending, written now
    UserDefault::destroyInstance();
    EXPECT_EQ(store().getIntegerForKey("k"), 1);
}

TEST_F(UserDefaultTest, FollowsTheWritablePath) {
    store().setIntegerForKey("k", 1);
    testsupport::TempDir other;
    FileUtils::getInstance()->setWritablePath(other.path());
    // The new directory has no store file, so the key from the old one must not show through.
    EXPECT_FALSE(store().hasKey("k"));
    EXPECT_EQ(store().filePath(), other.file(UserDefault::kFileName));
    FileUtils::getInstance()->setWritablePath(tmp.path());
    EXPECT_EQ(store().getIntegerForKey("k"), 1);  // flushed when the path changed
    UserDefault::destroyInstance();
}

}  // namespace
