/*
 * Builds a table of host calls in which each row holds what to script, the call to make, and the
 * result and recorded call to expect. A runner scripts a non-empty answer on a ScriptedHost,
 * invokes the row's function, then compares its text and lastCall with the expectations. Results
 * and arguments are all turned into text, so one table serves calls of every type in it.
 */
#pragma once

// The host calls of the game's facades, one per argument and result type the game uses, run the same way
// against the in-process host and against a real JVM with the Java host classes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/jni/JniHelper.h"

namespace hostcases {

// Class paths use slashes instead of dots, the form in which JNI looks classes up.
constexpr const char* kEmberfall = "com/brightmoor/emberfall/Emberfall";
constexpr const char* kDevice = "com/brightmoor/emberfall/KXDevice";
constexpr const char* kUtil = "com/brightmoor/emberfall/KXPUtil";

// The scripting side of one host, in texts: both hosts parse the answer by the method's result type.
class ScriptedHost {
public:
    virtual ~ScriptedHost() = default;
    // The signature is a JNI descriptor: argument types in parentheses, then the result type.
    // "()F" with the value "1.5" therefore scripts a float.
    virtual void answer(const char* classPath, const char* method, const char* signature, const std::string& value) = 0;
    // The host's record of its last call: name(arguments), texts quoted, arrays in braces.
    virtual std::string lastCall() = 0;
};

struct HostCallCase {
    const char* name;
    const char* classPath;
    const char* method;
    const char* signature;
    std::string answer;                 // empty: nothing scripted (void methods)
    // Kept as a function so that nothing is called while the table is built; the host has to be
    // installed and scripted before it runs.
    std::function<std::string()> call;  // the facade's call, its result as text
    std::string expectedResult;
    std::string expectedCall;
};

// Turns an empty optional into "not found", so a call that did not get through cannot pass for a
// result of 0 or false. An optional<bool> also comes here, since it does not convert to bool
// implicitly.
template <typename T>
std::string text(const std::optional<T>& value) {
    if (!value) return "not found";
    std::ostringstream out;
    // boolalpha makes a boolean read "true" or "false" instead of 1 or 0; other types are not
    // affected.
    out << std::boolalpha << *value;
    return out.str();
}

// For void calls, which have no value and report only whether the method was reached.
inline std::string text(bool called) {
    return called ? "called" : "not found";
}

inline std::vector<HostCallCase> hostCallCases() {
    using engine::JniHelper;
    // The values are chosen to show conversion errors. The device name ends in a four-byte UTF-8
    // character, which JNI's modified UTF-8 writes as two three-byte surrogates; 3000000000123 is
    // beyond the 2147483647 of a 32-bit int; and -32400 needs its sign kept.
    return {
        {"TextResult", kDevice, "getDeviceName", "()Ljava/lang/String;", "Pixel \xC3\xA9\xF0\x9F\x98\x80",
         [] { return text(JniHelper::callStaticStringMethod(kDevice, "getDeviceName", "()Ljava/lang/String;")); },
         "Pixel \xC3\xA9\xF0\x9F\x98\x80", "getDeviceName()"},
        {"FloatResult", kDevice, "getDeviceDIPScale", "()F", "1.5",
         [] { return text(JniHelper::callStaticFloatMethod(kDevice, "getDeviceDIPScale", "()F")); }, "1.5",
         "getDeviceDIPScale()"},
        {"IntResult", kDevice, "getTimeZone", "()I", "-32400",
         [] { return text(JniHelper::callStaticIntMethod(kDevice, "getTimeZone", "()I")); }, "-32400", "getTimeZone()"},
        {"LongResultAboveThirtyOneBits", kEmberfall, "getTwitterId", "()J", "3000000000123",
         [] { return text(JniHelper::callStaticLongMethod(kEmberfall, "getTwitterId", "()J")); }, "3000000000123",
         "getTwitterId()"},
        {"TextArgumentBooleanResult", kUtil, "isAppInstalled", "(Ljava/lang/String;)Z", "true",
         [] {
             // Passes a plain literal, while the next case passes a std::string; both have to
             // arrive as a Java string.
             return text(JniHelper::callStaticBooleanMethod(kUtil, "isAppInstalled", "(Ljava/lang/String;)Z",
                                                            "jp.naver.line.android"));
         },
         "true", "isAppInstalled(\"jp.naver.line.android\")"},
        {"FalseBooleanResult", kEmberfall, "openURLStatic", "(Ljava/lang/String;Z)Z", "false",
         [] {
             return text(JniHelper::callStaticBooleanMethod(kEmberfall, "openURLStatic", "(Ljava/lang/String;Z)Z",
                                                            std::string("https://example.test/news"), false));
         },
         "false", "openURLStatic(\"https://example.test/news\", false)"},
        {"TextAndBooleanArguments", kEmberfall, "playMovie", "(Ljava/lang/String;Z)V", "",
         [] {
             return text(
                 JniHelper::callStaticVoidMethod(kEmberfall, "playMovie", "(Ljava/lang/String;Z)V", "em_op.mp4", true));
         },
         "called", "playMovie(\"em_op.mp4\", true)"},
        {"IntAndTextArguments", kEmberfall, "registerNotification",
         "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", "",
         [] {
             // Mixes two ints with three texts, two of them empty, so a dropped or shifted
             // argument shows in the record. The quotes inside the message appear there with a
             // backslash.
             return text(JniHelper::callStaticVoidMethod(kEmberfall, "registerNotification",
                                                         "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                                         200, 86400, "", "The shield ends \"soon\"", ""));
         },
         "called", "registerNotification(200, 86400, \"\", \"The shield ends \\\"soon\\\"\", \"\")"},
        {"TwoBooleanArguments", kEmberfall, "offerBannerOpen", "(ZZ)V", "",
         [] { return text(JniHelper::callStaticVoidMethod(kEmberfall, "offerBannerOpen", "(ZZ)V", true, false)); },
         "called", "offerBannerOpen(true, false)"},
        {"IntResultOfTextArgument", kEmberfall, "getPriceById", "(Ljava/lang/String;)I", "600",
         [] {
             return text(JniHelper::callStaticIntMethod(kEmberfall, "getPriceById", "(Ljava/lang/String;)I",
                                                        std::string("gem_600")));
         },
         "600", "getPriceById(\"gem_600\")"},
        {"StringArrayArgument", kEmberfall, "getProductsInfo", "([Ljava/lang/String;)I", "2",
         [] {
             // A vector becomes a Java String array, and the record lists its elements in braces
             // in their order.
             return text(JniHelper::callStaticIntMethod(kEmberfall, "getProductsInfo", "([Ljava/lang/String;)I",
                                                        std::vector<std::string>{"gem_1", "gem_2", "gem_3"}));
         },
         "2", "getProductsInfo({\"gem_1\", \"gem_2\", \"gem_3\"})"},
        {"NoArgumentsNoResult", kEmberfall, "finishApplication", "()V", "",
         [] { return text(JniHelper::callStaticVoidMethod(kEmberfall, "finishApplication", "()V")); }, "called",
         "finishApplication()"},
    };
}

// Test names and failure messages show the case's name, not its bytes.
inline void PrintTo(const HostCallCase& c, std::ostream* out) {
    *out << c.name;
}

// GoogleTest builds the test name from this, so each case name must be unique and made of letters,
// digits or underscores.
inline std::string caseName(const testing::TestParamInfo<HostCallCase>& info) {
    return info.param.name;
}

}  // namespace hostcases
