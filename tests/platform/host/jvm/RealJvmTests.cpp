/*
 * Drives JniHelper and native entries through a real Java VM with the host classes written in
 * Java. The fixture places a CountingEnv between JniHelper and the VM, so a test sees whether its
 * references were let go. HostScript, on the Java side, is told what to answer and reports the
 * calls made. That scripting goes through JniHelper as well, so tests that measure references
 * reset the counts between scripting and the call under test. Without a JVM every test here is
 * skipped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "../HostCallCases.h"
#include "CountingEnv.h"
#include "InProcessJvm.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/jni/EngineHost.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/jni/JniHelper.h"
#include "support/TempDir.h"

namespace {

using engine::JniHelper;

constexpr const char* kHostScript = "com/brightmoor/emberfall/HostScript";
constexpr const char* kBillingCallback = "com/brightmoor/emberfall/KXBillingCallback";
constexpr const char* kTextPair = "(Ljava/lang/String;Ljava/lang/String;)V";

class JavaScriptedHost : public hostcases::ScriptedHost {
public:
    // HostScript is told only the method name and the value as text; class path and signature are
    // not passed on. An empty value is not sent, which leaves the method to its own answer.
    void answer(const char*, const char* method, const char*, const std::string& value) override {
        if (!value.empty()) JniHelper::callStaticVoidMethod(kHostScript, "answer", kTextPair, method, value);
    }
    std::string lastCall() override {
        const std::string calls =
            JniHelper::callStaticStringMethod(kHostScript, "calls", "()Ljava/lang/String;").value_or("");
        // Takes the text after the last line break: "a\nb" gives "b". With no line break,
        // find_last_of returns npos, and npos + 1 wraps to 0, so the whole text is returned.
        return calls.substr(calls.find_last_of('\n') + 1);
    }
};

class LogCapture {
public:
    LogCapture() {
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { m_lines.push_back(line); });
    }
    // The sink refers to this object and must not outlive it.
    ~LogCapture() { engine::Log::setSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const std::string& line : m_lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

class RealJvm : public testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        JavaVM* vm = testsupport::inProcessJvm(reason);
        // A skip in SetUp keeps the test body from running, so the bodies can rely on counting
        // being set.
        if (!vm) GTEST_SKIP() << reason;
        counting = std::make_unique<CountingEnv>(vm);
        JniHelper::setJavaVM(counting->javaVM());
        // The VM and its classes live as long as the process, so answers and recorded calls of an
        // earlier test have to be dropped.
        ASSERT_TRUE(JniHelper::callStaticVoidMethod(kHostScript, "reset", "()V"));
        // The call above went through the counting environment and left its mark on the peak.
        counting->reset();
    }
    // Runs before the fixture's members are destroyed, so JniHelper lets go of the counting VM
    // while it still exists. It runs after a skip too.
    void TearDown() override { JniHelper::setJavaVM(nullptr); }

    // ExceptionCheck answers a flag and makes no reference, unlike ExceptionOccurred, so asking
    // does not disturb the counts.
    bool exceptionPending() { return JniHelper::getEnv()->ExceptionCheck() == JNI_TRUE; }

    std::unique_ptr<CountingEnv> counting;
};

class RealJvmCalls : public RealJvm, public testing::WithParamInterface<hostcases::HostCallCase> {};

TEST_P(RealJvmCalls, ReachTheJavaMethodWithItsArgumentsAndReleaseEveryReference) {
    const hostcases::HostCallCase& c = GetParam();
    JavaScriptedHost scripted;
    scripted.answer(c.classPath, c.method, c.signature, c.answer);
    // Scripting the answer used the same counted environment, so its references are taken out of
    // the measurement.
    counting->reset();

    EXPECT_EQ(c.call(), c.expectedResult);
    EXPECT_EQ(counting->liveReferences(), 0);
    EXPECT_FALSE(exceptionPending());
    // lastCall is itself a call into Java, so it comes after the checks that belong to the case's
    // own call.
    EXPECT_EQ(scripted.lastCall(), c.expectedCall);
}

INSTANTIATE_TEST_SUITE_P(EveryTypeTheGameUses, RealJvmCalls, testing::ValuesIn(hostcases::hostCallCases()),
                         hostcases::caseName);

TEST_F(RealJvm, MissingMethodWrongSignatureAndMissingClassAreNotFoundWithNothingPending) {
    LogCapture log;
    // The method exists with an int result, as the last line of this test shows, so only the "J"
    // makes this lookup fail. In a real VM a failed lookup leaves an error pending, and most JNI
    // functions must not be called until it is cleared.
    EXPECT_FALSE(JniHelper::callStaticLongMethod(hostcases::kDevice, "getTimeZone", "()J"));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(hostcases::kEmberfall, "noSuchMethod", "()V"));
    EXPECT_FALSE(JniHelper::callStaticVoidMethod("com/brightmoor/emberfall/NoSuchClass", "finishApplication", "()V"));

    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(counting->liveReferences(), 0);
    EXPECT_TRUE(log.contains("getTimeZone()J not found"));
    EXPECT_EQ(JniHelper::callStaticIntMethod(hostcases::kDevice, "getTimeZone", "()I"), 0);  // the VM still serves
}

TEST_F(RealJvm, AJavaExceptionOfTheHostIsClearedReportedAndAnswersNothing) {
    LogCapture log;
    JniHelper::callStaticVoidMethod(kHostScript, "fail", kTextPair, "getAppVersion", "no package info");
    // Only the failing call below should count, not the one that scripted the failure.
    counting->reset();

    EXPECT_FALSE(JniHelper::callStaticStringMethod(hostcases::kEmberfall, "getAppVersion", "()Ljava/lang/String;"));

    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(counting->liveReferences(), 0);
    EXPECT_TRUE(log.contains("Java exception in com/brightmoor/emberfall/Emberfall.getAppVersion"));
}

TEST_F(RealJvm, ALongStringArrayHoldsOnlyAFewReferencesAtATime) {
    std::vector<std::string> ids;
    for (int i = 0; i < 200; ++i) ids.push_back("gem_" + std::to_string(i));

    EXPECT_EQ(JniHelper::callStaticIntMethod(hostcases::kEmberfall, "getProductsInfo", "([Ljava/lang/String;)I", ids),
              200);
    EXPECT_EQ(counting->liveReferences(), 0);
    // Keeping a reference to each of the 200 strings until the end would also finish at zero live
    // references; only the peak tells the difference. JNI promises room for just 16 local
    // references by default.
    EXPECT_LE(counting->peakReferences(), 4);
}

TEST_F(RealJvm, TheHostsDirectoryMethodsWorkOnTheRealFileSystem) {
    testsupport::TempDir temp;
    // Three levels deep, so makeDirectory has to create the parents along with the last directory.
    const std::string nested = temp.file("cache/banners/2024");

    EXPECT_EQ(
        JniHelper::callStaticBooleanMethod(hostcases::kEmberfall, "makeDirectory", "(Ljava/lang/String;)Z", nested),
        true);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_EQ(JniHelper::callStaticBooleanMethod(hostcases::kEmberfall, "isDirectory", "(Ljava/lang/String;)Z",
                                                 temp.file("missing")),
              false);
}

TEST_F(RealJvm, AnotherThreadIsAttachedForItsCalls) {
    JniHelper::callStaticVoidMethod(kHostScript, "answer", kTextPair, "getAppVersion", "2.1.0");
    std::optional<std::string> version;

    // A new thread has no environment yet: GetEnv reports it as detached, and the helper has to
    // attach it before the call can go out. version is read only after the join, when the worker
    // has finished writing.
    std::thread worker([&] {
        version = JniHelper::callStaticStringMethod(hostcases::kEmberfall, "getAppVersion", "()Ljava/lang/String;");
    });
    worker.join();

    EXPECT_EQ(version, "2.1.0");
}

// --- Natives: Java calling into C++ ---

std::vector<std::string> s_billingFailures;

jstring JNICALL signRequestForTest(JNIEnv* env, jclass, jstring uri, jstring body) {
    return JniHelper::newString(
        env, "X-VULMO:" + JniHelper::jstringToString(env, uri) + "|" + JniHelper::jstringToString(env, body));
}

void JNICALL billingFailureForTest(JNIEnv* env, jclass, jstring message, jint code) {
    s_billingFailures.push_back(JniHelper::jstringToString(env, message) + "/" + std::to_string(code));
}

// Takes the real VM, because the counting environment has no RegisterNatives slot. GetEnv succeeds
// only on a thread already attached, such as the one that started the VM. References made here
// bypass the counts.
bool registerNative(JavaVM* vm, const char* classPath, const char* name, const char* signature, void* function) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), engine::kJniVersion) != JNI_OK) return false;
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    jclass target = env->FindClass(classPath);
    // A class that was not found gives null, which short-circuits to false before RegisterNatives
    // could use it.
    const bool registered = target && env->RegisterNatives(target, &method, 1) == JNI_OK;
    env->DeleteLocalRef(target);
    return registered;
}

TEST_F(RealJvm, ANativeEntryCalledFromJavaReachesTheCppSide) {
    std::string reason;
    JavaVM* vm = testsupport::inProcessJvm(reason);
    ASSERT_TRUE(registerNative(vm, hostcases::kEmberfall, "apiLog",
                               "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                               reinterpret_cast<void*>(signRequestForTest)));
    ASSERT_TRUE(registerNative(vm, kBillingCallback, "onResultFailure", "(Ljava/lang/String;I)V",
                               reinterpret_cast<void*>(billingFailureForTest)));

    // The text travels from C++ into the Java method, from there into the native function
    // registered above, and back the same way. The prefix can only come from that function.
    EXPECT_EQ(JniHelper::callStaticStringMethod(hostcases::kEmberfall, "signRequest",
                                                "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                                "/user/?id=1", "{\"a\":1}"),
              "X-VULMO:/user/?id=1|{\"a\":1}");
    EXPECT_TRUE(
        JniHelper::callStaticVoidMethod(kBillingCallback, "deliverFailure", "(Ljava/lang/String;I)V", "declined", 7));
    EXPECT_EQ(s_billingFailures, (std::vector<std::string>{"declined/7"}));
    // Covers the outer calls alone: the native functions are handed the VM's own environment by
    // Java, so what they create there is not counted.
    EXPECT_EQ(counting->liveReferences(), 0);
}

class CountingApplication : public engine::Application {
public:
    explicit CountingApplication(int& launches) : m_launches(launches) {}
    // Counts the launch and reports success in one step, since the raised count is above zero.
    bool applicationDidFinishLaunching() override { return ++m_launches > 0; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    int& m_launches;
};

TEST_F(RealJvm, TheEngineLibraryLoadedByJavaTakesTheRenderersSurface) {
    int launches = 0;
    // The factory is set from the test but used by the entry Java calls, so launches reaches 1
    // only if the library Java loads shares its state with this binary.
    engine::EngineHostEntries::setApplicationFactory([&launches] { return new CountingApplication(launches); });

    // Has to come before onSurfaceCreated, whose native side Java can find only once the library
    // is loaded.
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(engine::enginehost::kClassPath, "loadLibrary", "(Ljava/lang/String;)V",
                                                EMBERFALL_ENGINE_LIBRARY));
    ASSERT_TRUE(
        JniHelper::callStaticVoidMethod(engine::enginehost::kClassPath, "onSurfaceCreated", "(II)V", 1280, 720));

    EXPECT_EQ(launches, 1);
    EXPECT_NE(engine::EngineHostEntries::glView(), nullptr);
    EXPECT_EQ(counting->liveReferences(), 0);
    engine::EngineHostEntries::resetForTesting();
    // The factory's lambda refers to the local launches, so it is removed before the test returns.
    engine::EngineHostEntries::setApplicationFactory(nullptr);
}

TEST_F(RealJvm, TheEngineHostClassHasThePreferenceReset) {
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(engine::enginehost::kClassPath, engine::enginehost::kResetPreferences,
                                                engine::enginehost::kResetPreferencesSignature));
    // A void call reports only that it went out; the counter read back from Java shows that the
    // reset arrived, and once.
    EXPECT_EQ(JniHelper::callStaticIntMethod(engine::enginehost::kClassPath, "preferenceResetCount", "()I"), 1);
}

}  // namespace
