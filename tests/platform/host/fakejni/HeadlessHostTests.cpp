/*
 * Checks the host that stands in for a phone when the game runs without one. Each test sends
 * static calls through JniHelper to the fake host that the fixture has installed, then looks at
 * the returned values, the directories on disk, the key-value store or the registry's record of
 * calls. Three kinds of behaviour are covered: values taken from the options, methods with a real
 * effect, and methods that are only recorded and answer a default.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/file/FileUtils.h"
#include "engine/jni/EngineHost.h"
#include "engine/jni/JniHelper.h"
#include "engine/storage/UserDefault.h"
#include "fakejni/FakeHost.h"
#include "support/TempDir.h"

namespace {

using engine::JniHelper;
using fakejni::kDeviceClass;
using fakejni::kEmberfallClass;

class HeadlessHost : public testing::Test {
protected:
    void SetUp() override {
        options.cachePath = temp.file("cache");
        options.appVersion = "3.2.1";
        options.deviceName = "Runner";
        options.osVersion = "14";
        // The options are filled in before this call, because it receives them when it sets up the
        // answers.
        fakejni::installHeadlessHost(host.registry(), options);
    }
    void TearDown() override {
        // Both singletons go before the members do, as some tests point them at the temporary
        // directory, which is destroyed after TearDown.
        engine::UserDefault::destroyInstance();
        engine::FileUtils::destroyInstance();
    }

    // Declared first and so destroyed last: the directory outlives the host that works in it.
    testsupport::TempDir temp;
    fakejni::HeadlessHostOptions options;
    fakejni::FakeHost host;
};

TEST_F(HeadlessHost, AnswersTheValuesTheGameNeedsFromAPhone) {
    // JniHelper returns an optional, so comparing with a plain value also fails when the method is
    // not found.
    EXPECT_EQ(JniHelper::callStaticFloatMethod(kDeviceClass, "getDeviceDIPScale", "()F"), 1.0f);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kEmberfallClass, "getAppVersion", "()Ljava/lang/String;"), "3.2.1");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kDeviceClass, "getDeviceName", "()Ljava/lang/String;"), "Runner");
    EXPECT_EQ(JniHelper::callStaticStringMethod(kDeviceClass, "getOSVersion", "()Ljava/lang/String;"), "14");
    EXPECT_EQ(
        JniHelper::callStaticBooleanMethod(kEmberfallClass, "registerCustomFont",
                                           "(Ljava/lang/String;Ljava/lang/String;)Z", "/w/map_bgm", "TBUDGothic-B.ttf"),
        true);
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(kEmberfallClass, "openURLStatic", "(Ljava/lang/String;Z)Z",
                                                 "https://example.test/", false),
              false);
}

TEST_F(HeadlessHost, TheCachePathIsARealDirectoryEndingInASlash) {
    const auto path = JniHelper::callStaticStringMethod(kDeviceClass, "getCachePath", "()Ljava/lang/String;");
    ASSERT_TRUE(path);
    // The closing slash lets a file name be appended directly to the path.
    EXPECT_EQ(*path, temp.file("cache") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(*path));
}

TEST_F(HeadlessHost, MakeDirectoryCreatesEveryMissingLevelAndIsDirectoryTellsTheTruth) {
    const std::string nested = temp.file("cache/banners/2024/");
    // One descriptor serves both methods, as each takes a string and returns a boolean.
    const char* isDirectory = "(Ljava/lang/String;)Z";

    EXPECT_EQ(JniHelper::callStaticBooleanMethod(kEmberfallClass, "isDirectory", isDirectory, nested), false);
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(kEmberfallClass, "makeDirectory", isDirectory, nested), true);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(kEmberfallClass, "isDirectory", isDirectory, nested), true);
    // Making a directory that already exists still answers true: the result says that the
    // directory is there, not that this call created it.
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(kEmberfallClass, "makeDirectory", isDirectory, nested), true);
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(kEmberfallClass, "makeDirectory", isDirectory, ""), false);
}

TEST_F(HeadlessHost, ThePreferenceResetClearsTheKeyValueStore) {
    // Keeps the store's file inside the temporary directory; it has to be set before UserDefault
    // is first used.
    engine::FileUtils::getInstance()->setWritablePath(temp.path());
    engine::UserDefault::getInstance()->setStringForKey("TutorialState", "5");
    // Flushed first, so the reset has a saved value to clear and not just one in memory.
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());

    EXPECT_TRUE(JniHelper::callStaticVoidMethod(engine::enginehost::kClassPath, engine::enginehost::kResetPreferences,
                                                engine::enginehost::kResetPreferencesSignature));

    // The instance is fetched again instead of being kept in a pointer, which holds even if the
    // reset replaces it.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("TutorialState"));
}

TEST_F(HeadlessHost, EveryOtherHostMethodIsThereRecordedAndAnswersTheDefault) {
    // The connection state is the exception here: it answers -1, while the other calls answer 0 or
    // an empty text.
    EXPECT_EQ(JniHelper::callStaticIntMethod(kEmberfallClass, "getConnectionState", "()I"), -1);
    EXPECT_EQ(JniHelper::callStaticLongMethod(kEmberfallClass, "getTwitterId", "()J"), 0);
    EXPECT_EQ(JniHelper::callStaticStringMethod(kEmberfallClass, "getGAdID", "()Ljava/lang/String;"), "");
    EXPECT_EQ(JniHelper::callStaticIntMethod(kEmberfallClass, "getProductsInfo", "([Ljava/lang/String;)I",
                                             std::vector<std::string>{"gem_1"}),
              0);
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kEmberfallClass, "beginPurchaseItemStatic",
                                                "(Ljava/lang/String;Ljava/lang/String;)V", "gem_1", "session"));
    EXPECT_TRUE(
        JniHelper::callStaticVoidMethod(kEmberfallClass, "reportPurchaseEvent", "(Ljava/lang/String;)V", "600"));

    const auto purchases = host.registry().callsTo("beginPurchaseItemStatic");
    ASSERT_EQ(purchases.size(), 1u);
    EXPECT_EQ(fakejni::describe(purchases[0]), "beginPurchaseItemStatic(\"gem_1\", \"session\")");
    // Four calls with a result and two without make six, so installing the host must not leave
    // calls of its own in the record.
    EXPECT_EQ(host.registry().calls().size(), 6u);
    // The string and array arguments above need local references in the VM; none may stay behind,
    // since native code that is not called from Java has no returning frame to free them.
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);
}

}  // namespace
