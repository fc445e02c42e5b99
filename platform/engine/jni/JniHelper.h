#pragma once

#include <jni.h>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// The version the engine asks of the VM, and the one the library's JNI_OnLoad answers.
constexpr jint kJniVersion = JNI_VERSION_1_4;

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  // a local reference the caller deletes
    jmethodID methodID = nullptr;
};

// Every local reference made for one host call, deleted when the scope ends. Host calls run on the engine's
// thread, which never returns to Java, so a reference left behind would live until the process ends.
class JniLocalRefs {
public:
    explicit JniLocalRefs(JNIEnv* env) : m_env(env) {}
    ~JniLocalRefs();
    JniLocalRefs(const JniLocalRefs&) = delete;
    JniLocalRefs& operator=(const JniLocalRefs&) = delete;

    // Takes a reference the VM handed out (a class, a returned object) into this scope.
    template <typename T>
    T adopt(T ref) {
        if (ref) m_refs.push_back(ref);
        return ref;
    }
    jstring newString(const std::string& text);
    // Null when the array cannot be made (the VM's exception is left pending for the caller to clear).
    jobjectArray newStringArray(const std::vector<std::string>& texts);

private:
    JNIEnv* m_env;
    std::vector<jobject> m_refs;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment; a thread the VM does not know is attached, and detached again when it
    // ends. Null without a VM or when the VM refuses.
    static JNIEnv* getEnv();

    // False when there is no environment or the class or method is missing; the exception of a failed look-up
    // is cleared, so the caller can go on with its default.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // Texts cross as UTF-16, so characters outside the basic plane survive both ways. A null string is "".
    static std::string jstringToString(JNIEnv* env, jstring text);
    static jstring newString(JNIEnv* env, const std::string& text);

    // Reports a pending Java exception (its stack trace and one log line naming the call) and clears it; true
    // when there was one.
    static bool clearPendingException(JNIEnv* env, const std::string& call);

    // One host call: look-up, each argument converted to a new local reference or value, the call, the result
    // converted, every local reference deleted. The arguments' C++ types must spell the signature's parameters
    // (std::string or const char* for String, bool, int, int64_t, float, std::vector<std::string> for String[]).
    // Empty (false for void) when the method cannot be looked up, the arguments do not match the signature,
    // or the method threw. A boolean is true only when the host answered true.
    template <typename... Args>
    static bool callStaticVoidMethod(const char* classPath, const char* method, const char* signature,
                                     const Args&... args) {
        return call<void>(classPath, method, signature, args...);
    }
    template <typename... Args>
    static std::optional<bool> callStaticBooleanMethod(const char* classPath, const char* method, const char* signature,
                                                       const Args&... args) {
        return call<bool>(classPath, method, signature, args...);
    }
    template <typename... Args>
    static std::optional<int> callStaticIntMethod(const char* classPath, const char* method, const char* signature,
                                                  const Args&... args) {
        return call<int>(classPath, method, signature, args...);
    }
    template <typename... Args>
    static std::optional<int64_t> callStaticLongMethod(const char* classPath, const char* method, const char* signature,
                                                       const Args&... args) {
        return call<int64_t>(classPath, method, signature, args...);
    }
    template <typename... Args>
    static std::optional<float> callStaticFloatMethod(const char* classPath, const char* method, const char* signature,
                                                      const Args&... args) {
        return call<float>(classPath, method, signature, args...);
    }
    template <typename... Args>
    static std::optional<std::string> callStaticStringMethod(const char* classPath, const char* method,
                                                             const char* signature, const Args&... args) {
        return call<std::string>(classPath, method, signature, args...);
    }

private:
    template <typename R>
    using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

    // The signature the arguments and the result type spell.
    template <typename R, typename... Args>
    static std::string signatureOf() {
        std::string signature = "(";
        (signature.append(typeCode(static_cast<const Args*>(nullptr))), ...);
        signature += ")";
        signature += typeCode(static_cast<const R*>(nullptr));
        return signature;
    }
    static const char* typeCode(const void*) { return "V"; }
    static const char* typeCode(const bool*) { return "Z"; }
    static const char* typeCode(const int*) { return "I"; }
    static const char* typeCode(const int64_t*) { return "J"; }
    static const char* typeCode(const float*) { return "F"; }
    static const char* typeCode(const std::string*) { return "Ljava/lang/String;"; }
    static const char* typeCode(const char* const*) { return "Ljava/lang/String;"; }
    template <std::size_t N>
    static const char* typeCode(const char (*)[N]) {
        return "Ljava/lang/String;";
    }
    static const char* typeCode(const std::vector<std::string>*) { return "[Ljava/lang/String;"; }

    static jvalue toValue(JniLocalRefs&, bool value);
    static jvalue toValue(JniLocalRefs&, int value);
    static jvalue toValue(JniLocalRefs&, int64_t value);
    static jvalue toValue(JniLocalRefs&, float value);
    static jvalue toValue(JniLocalRefs& refs, const std::string& value);
    static jvalue toValue(JniLocalRefs& refs, const char* value);
    static jvalue toValue(JniLocalRefs& refs, const std::vector<std::string>& value);

    // The raw call for the result type; an object result is adopted into refs.
    static void invoke(const void*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&);
    static bool invoke(const bool*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&);
    static int invoke(const int*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&);
    static int64_t invoke(const int64_t*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&);
    static float invoke(const float*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&);
    static jstring invoke(const std::string*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs& refs);

    static bool signatureMatches(const char* classPath, const char* method, const char* signature,
                                 const std::string& spelled);
    // Reports and clears an exception the call left pending.
    static bool threw(JNIEnv* env, const char* classPath, const char* method, const char* signature);

    template <typename R, typename... Args>
    static Result<R> call(const char* classPath, const char* method, const char* signature, const Args&... args) {
        if (!signatureMatches(classPath, method, signature, signatureOf<R, Args...>())) return Result<R>();
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, classPath, method, signature)) return Result<R>();
        JniLocalRefs refs(info.env);
        refs.adopt(info.classID);
        jvalue values[sizeof...(Args) + 1] = {toValue(refs, args)...};
        if (threw(info.env, classPath, method, signature)) return Result<R>();
        if constexpr (std::is_void_v<R>) {
            invoke(static_cast<const void*>(nullptr), info, values, refs);
            return !threw(info.env, classPath, method, signature);
        } else {
            auto raw = invoke(static_cast<const R*>(nullptr), info, values, refs);
            if (threw(info.env, classPath, method, signature)) return Result<R>();
            if constexpr (std::is_same_v<R, std::string>) {
                return jstringToString(info.env, raw);
            } else {
                return raw;
            }
        }
    }
};

}  // namespace engine
