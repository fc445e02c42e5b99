/*
 * Runs JniHelper against a fake Java VM, so its behaviour can be tested without a JDK. A FakeHost
 * installs its VM for as long as it lives; a test scripts answers in the host's registry, calls
 * through JniHelper, then reads back the recorded calls and the counts of references still held. A
 * method has to be scripted before it is called, because one the registry does not know counts as
 * not found. The shared call cases run through a small adapter, and the other tests cover failed
 * lookups, exceptions, text, references and threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../HostCallCases.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "fakejni/FakeHost.h"

namespace {

using engine::JniHelper;
using fakejni::FakeHost;
using fakejni::HostValue;
using fakejni::MethodKey;

// Class, name and signature together identify a method, so the same name under another signature
// is a different key. The lookup tests depend on this.
const MethodKey kAppVersion{fakejni::kEmberfallClass, "getAppVersion", "()Ljava/lang/String;"};

// Turns an answer written as text into the kind of value the result type calls for; a type other
// than the four letters keeps the text. The casts pick the exact width, since std::stol gives a
// long, whose size differs between platforms. For "Z", text other than "true" reads as false.
HostValue parsed(const std::string& value, const std::string& resultType) {
    if (resultType == "Z") return value == "true";
    if (resultType == "I") return static_cast<int32_t>(std::stol(value));
    if (resultType == "J") return static_cast<int64_t>(std::stoll(value));
    if (resultType == "F") return std::stof(value);
    return value;
}

class FakeScriptedHost : public hostcases::ScriptedHost {
public:
    explicit FakeScriptedHost(fakejni::HostRegistry& registry) : m_registry(registry) {}
    void answer(const char* classPath, const char* method, const char* signature, const std::string& value) override {
        const MethodKey key{classPath, method, signature};
        const std::string resultType = fakejni::parseSignature(signature)->result;
        // An empty value asks for the registry's default. The branch also keeps empty text away
        // from std::stol and its relatives, which throw on it, and serves void methods, which have
        // no value to parse.
        if (value.empty()) {
            m_registry.answerDefault(key);
        } else {
            m_registry.answer(key, parsed(value, resultType));
        }
    }
    std::string lastCall() override {
        // Calling back() on an empty list is undefined, so no calls reads as empty text.
        return m_registry.calls().empty() ? std::string() : fakejni::describe(m_registry.calls().back());
    }

private:
    fakejni::HostRegistry& m_registry;
};

// Collects the engine's log lines for the test's duration.
class LogCapture {
public:
    LogCapture() {
        engine::Log::setSink([this](engine::LogLevel, const std::string& line) { m_lines.push_back(line); });
    }
    // The sink holds a pointer to this object, so it is taken out before m_lines is destroyed.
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

class FakeHostCalls : public testing::TestWithParam<hostcases::HostCallCase> {
protected:
    FakeHost host;
};

TEST_P(FakeHostCalls, AnswerTheCallWithDecodedArgumentsAndReleaseEveryReference) {
    const hostcases::HostCallCase& c = GetParam();
    FakeScriptedHost scripted(host.registry());
    scripted.answer(c.classPath, c.method, c.signature, c.answer);

    // This makes the call; the checks below describe what it left behind and so have to follow it.
    EXPECT_EQ(c.call(), c.expectedResult);
    EXPECT_EQ(scripted.lastCall(), c.expectedCall);
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);
    EXPECT_EQ(host.vm().heldStringChars(), 0);
    EXPECT_FALSE(host.vm().exceptionPending());
}

// The real JVM tests run this same list of cases, so a case added there must hold for both hosts.
INSTANTIATE_TEST_SUITE_P(EveryTypeTheGameUses, FakeHostCalls, testing::ValuesIn(hostcases::hostCallCases()),
                         hostcases::caseName);

TEST(FakeHostLookup, MissingMethodWrongSignatureAndMissingClassAreNotFoundWithNothingPending) {
    FakeHost host;
    LogCapture log;
    host.registry().answer(kAppVersion, std::string("2.1.0"));

    EXPECT_FALSE(JniHelper::callStaticStringMethod(fakejni::kEmberfallClass, "getGAdID", "()Ljava/lang/String;"));
    // The class and name are right and only the signature differs from the scripted key, so this
    // fails on "()I" alone.
    EXPECT_FALSE(JniHelper::callStaticIntMethod(fakejni::kEmberfallClass, "getAppVersion", "()I"));
    EXPECT_FALSE(JniHelper::callStaticIntMethod("com/brightmoor/emberfall/Missing", "getAppVersion", "()I"));

    // The failures come at lookup, before a call is made, so nothing is recorded.
    EXPECT_TRUE(host.registry().calls().empty());
    EXPECT_FALSE(host.vm().exceptionPending());
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);
    EXPECT_TRUE(log.contains("getAppVersion()I not found"));
}

TEST(FakeHostLookup, WithoutAnyVMEveryLookupFails) {
    // Needs every earlier host to have uninstalled itself. With a VM present the rest would prove
    // nothing, so the test stops here.
    ASSERT_EQ(JniHelper::getJavaVM(), nullptr);
    engine::JniMethodInfo info;
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, fakejni::kEmberfallClass, "getAppVersion", "()Ljava/lang/String;"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(fakejni::kEmberfallClass, "finishApplication", "()V"));
}

TEST(FakeHostLookup, TheFakeHostRestoresTheVMBeforeIt) {
    {
        FakeHost outer;
        {
            FakeHost inner;
            EXPECT_EQ(JniHelper::getJavaVM(), inner.vm().javaVM());
        }
        // Leaving the inner scope must bring back the outer VM rather than null; null returns only
        // after the outer host ends as well.
        EXPECT_EQ(JniHelper::getJavaVM(), outer.vm().javaVM());
    }
    EXPECT_EQ(JniHelper::getJavaVM(), nullptr);
}

TEST(FakeHostCall, AJavaExceptionOfTheHostIsClearedReportedAndAnswersNothing) {
    FakeHost host;
    LogCapture log;
    host.registry().answerThrowing(kAppVersion, "no package info");

    EXPECT_FALSE(JniHelper::callStaticStringMethod(fakejni::kEmberfallClass, "getAppVersion", "()Ljava/lang/String;"));

    EXPECT_FALSE(host.vm().exceptionPending());
    // The method was reached and threw, so the call is recorded although there is no answer.
    EXPECT_EQ(host.registry().calls().size(), 1u);
    EXPECT_TRUE(log.contains("Java exception in com/brightmoor/emberfall/Emberfall.getAppVersion"));
    // An exception fetched through JNI is a local reference too, so a zero here also covers the
    // exception object.
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);
}

TEST(FakeHostCall, ArgumentsThatDoNotSpellTheSignatureAreNeverSent) {
    FakeHost host;
    LogCapture log;
    host.registry().answerDefault({fakejni::kEmberfallClass, "unRegisterNotification", "(I)V"});

    // The C++ types are spelled out as a signature and compared: a bool with no result gives (Z)V,
    // not (I)V. The next call has the right argument but wants an int back, which gives (I)I.
    EXPECT_FALSE(JniHelper::callStaticVoidMethod(fakejni::kEmberfallClass, "unRegisterNotification", "(I)V", true));
    EXPECT_FALSE(JniHelper::callStaticIntMethod(fakejni::kEmberfallClass, "unRegisterNotification", "(I)V", 200));

    EXPECT_TRUE(host.registry().calls().empty());
    EXPECT_TRUE(log.contains("called with arguments and result of (Z)V"));
}

TEST(FakeHostCall, SequencesAnswerInOrderAndRepeatTheLastCallbacksSeeTheArguments) {
    FakeHost host;
    const MethodKey state{fakejni::kEmberfallClass, "getConnectionState", "()I"};
    host.registry().answerSequence(state, {int32_t{100}, int32_t{201}});
    // The reply is computed from the decoded arguments; std::get throws if the first one did not
    // arrive as text.
    host.registry().answerWith(
        {fakejni::kEmberfallClass, "isDirectory", "(Ljava/lang/String;)Z"},
        [](const std::vector<HostValue>& arguments) { return std::get<std::string>(arguments.at(0)) == "/cache/"; });

    std::vector<int> states;
    for (int i = 0; i < 3; ++i)
        states.push_back(*JniHelper::callStaticIntMethod(fakejni::kEmberfallClass, "getConnectionState", "()I"));
    // Two scripted answers for three calls: once the sequence is used up, the last value, 201, is
    // given again.
    EXPECT_EQ(states, (std::vector<int>{100, 201, 201}));
    EXPECT_EQ(
        JniHelper::callStaticBooleanMethod(fakejni::kEmberfallClass, "isDirectory", "(Ljava/lang/String;)Z", "/cache/"),
        true);
    EXPECT_EQ(
        JniHelper::callStaticBooleanMethod(fakejni::kEmberfallClass, "isDirectory", "(Ljava/lang/String;)Z", "/tmp/"),
        false);
    EXPECT_EQ(host.registry().callsTo("getConnectionState").size(), 3u);
}

TEST(FakeHostRegistry, AnAnswerThatDoesNotFitTheResultTypeIsRefusedAtOnce) {
    fakejni::HostRegistry registry;
    // An int is not turned into a float, and "()" has no result type at all. Both are refused
    // while scripting, so the mistake shows there and not in a later call.
    EXPECT_THROW(registry.answer({fakejni::kDeviceClass, "getDeviceDIPScale", "()F"}, int32_t{1}),
                 std::invalid_argument);
    EXPECT_THROW(registry.answer({fakejni::kDeviceClass, "getDeviceDIPScale", "()"}, 1.0f), std::invalid_argument);
    // A refused answer leaves no entry behind.
    EXPECT_FALSE(registry.has({fakejni::kDeviceClass, "getDeviceDIPScale", "()F"}));
    registry.answer({fakejni::kEmberfallClass, "getTwitterId", "()J"}, int32_t{7});  // an int widens to a long
}

TEST(FakeHostStrings, TextsRoundTripThroughUtf16AndNullReadsAsEmpty) {
    FakeHost host;
    JNIEnv* env = host.env();
    // The zero character is appended on its own, because a std::string built from a literal ends
    // at the first zero. It checks that the conversions go by length and not by terminator.
    const std::string text = std::string("caf\xC3\xA9 \xF0\x9F\x8F\xB0 ") + '\0' + "end";

    jstring converted = JniHelper::newString(env, text);
    // Counted in UTF-16 units: 4 for the word, 1 space, 2 for the pair, 1 space, 1 zero character
    // and 3 for "end" make 12. The UTF-8 text has 15 bytes.
    EXPECT_EQ(env->GetStringLength(converted), 12);  // the castle is a surrogate pair
    EXPECT_EQ(JniHelper::jstringToString(env, converted), text);
    env->DeleteLocalRef(converted);

    EXPECT_EQ(JniHelper::jstringToString(env, nullptr), "");
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);
    EXPECT_EQ(host.vm().heldStringChars(), 0);
}

TEST(FakeHostReferences, TheLocalReferenceScopeDeletesWhatItMadeAndTheFakeSeesALeak) {
    FakeHost host;
    JNIEnv* env = host.env();
    {
        engine::JniLocalRefs refs(env);
        refs.newString("one");
        jobjectArray array = refs.newStringArray({"a", "b", "c"});
        EXPECT_EQ(env->GetArrayLength(array), 3);
        // The strings "a", "b" and "c" are not among the three, so each element's reference was
        // already let go once the array held it.
        EXPECT_EQ(host.vm().liveLocalReferences(), 3);  // the string, the array and the String class
    }
    EXPECT_EQ(host.vm().liveLocalReferences(), 0);

    // Made outside a scope on purpose, to show that the zero counts in the other tests would
    // notice a leak.
    jstring leaked = env->NewStringUTF("left behind");
    EXPECT_EQ(host.vm().liveLocalReferences(), 1);
    env->DeleteLocalRef(leaked);
}

TEST(FakeHostThreads, AnotherThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    FakeHost host;
    host.registry().answer(kAppVersion, std::string("2.1.0"));
    std::optional<std::string> version;
    int attachedDuringCall = 0;

    std::thread worker([&] {
        version = JniHelper::callStaticStringMethod(fakejni::kEmberfallClass, "getAppVersion", "()Ljava/lang/String;");
        // Read on the worker while it still runs, because the thread is detached when it ends.
        // After the join the count is 0 again.
        attachedDuringCall = host.vm().attachedThreads();
    });
    worker.join();

    EXPECT_EQ(version, "2.1.0");
    EXPECT_EQ(attachedDuringCall, 1);
    EXPECT_EQ(host.vm().attachedThreads(), 0);
}

TEST(FakeHostDeathTest, ASlotTheFakeDoesNotImplementAbortsNamingItself) {
    FakeHost host;
    JNIEnv* env = host.env();
    jstring text = env->NewStringUTF("x");
    // EXPECT_DEATH runs the statement in a child process, so the abort does not end this one, and
    // text is still live here and has to be deleted.
    EXPECT_DEATH(env->GetObjectClass(text), "JNIEnv function GetObjectClass .* is not implemented");
    env->DeleteLocalRef(text);
}

TEST(FakeHostDeathTest, AReferenceDeletedTwiceAborts) {
    FakeHost host;
    JNIEnv* env = host.env();
    jstring text = env->NewStringUTF("x");
    env->DeleteLocalRef(text);
    // The second delete happens in the child process only; the first was done above, in this one.
    EXPECT_DEATH(env->DeleteLocalRef(text), "not a live local reference");
}

}  // namespace
