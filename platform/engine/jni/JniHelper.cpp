/*
 * Calls static Java methods from C++. A call takes the thread's JNIEnv from getEnv, resolves class
 * and method, packs the arguments into jvalues with toValue, and runs the invoke overload for its
 * result type; a Java exception is then logged and cleared. Local references adopted on the way
 * belong to a JniLocalRefs and are deleted with it. setJavaVM must come first, since without a VM
 * getEnv gives null and method lookup fails.
 */
#include "engine/jni/JniHelper.h"

#include <Poco/UnicodeConverter.h>

#include <atomic>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Atomic because getEnv may read it on a different thread from the one that set it.
std::atomic<JavaVM*> s_javaVM{nullptr};

// Detaches, when the thread ends, a thread that getEnv() attached.
class ThreadAttachment {
public:
    ~ThreadAttachment() {
        // The pointer is set only for threads getEnv attached itself. Detaching a thread that Java
        // owns would break it, while Android aborts when a native thread exits still attached.
        if (m_vm) m_vm->DetachCurrentThread();
    }
    void attachedTo(JavaVM* vm) { m_vm = vm; }

private:
    JavaVM* m_vm = nullptr;
};

// One per thread; its destructor at thread exit does the detaching.
thread_local ThreadAttachment t_attachment;

}  // namespace

JniLocalRefs::~JniLocalRefs() {
    // Newest first. DeleteLocalRef is one of the few JNI calls allowed while an exception is
    // pending, so this can run right after a call that threw.
    for (auto it = m_refs.rbegin(); it != m_refs.rend(); ++it) m_env->DeleteLocalRef(*it);
}

jstring JniLocalRefs::newString(const std::string& text) {
    return adopt(JniHelper::newString(m_env, text));
}

jobjectArray JniLocalRefs::newStringArray(const std::vector<std::string>& texts) {
    jclass stringClass = adopt(m_env->FindClass("java/lang/String"));
    // A null result here or below leaves the Java exception pending for the caller to clear.
    if (!stringClass) return nullptr;
    jobjectArray array = adopt(m_env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr));
    if (!array) return nullptr;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Each element is let go at once: a long list must not exhaust the local reference capacity.
        jstring element = JniHelper::newString(m_env, texts[i]);
        if (!element) return nullptr;
        m_env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        // The array holds its own reference to the string, so dropping the local one does not free
        // it.
        m_env->DeleteLocalRef(element);
    }
    return array;
}

void JniHelper::setJavaVM(JavaVM* vm) {
    s_javaVM = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return s_javaVM;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = s_javaVM;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, ends here.
    if (status != JNI_EDETACHED) {
        Log::info("JNI: the VM does not offer version 1.4 (GetEnv answered %d)", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        Log::info("JNI: this thread could not be attached to the VM");
        return nullptr;
    }
    // Reached only after a successful attach. A thread that was already attached returned earlier
    // and is therefore never detached by this class.
    t_attachment.attachedTo(vm);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature) {
    // Reset first, so a failed lookup does not leave the method of an earlier one in place.
    info = JniMethodInfo();
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass classID = env->FindClass(classPath);
    if (!classID) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are forbidden until
        // it is cleared.
        env->ExceptionClear();
        Log::info("JNI: class %s not found", classPath);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        env->ExceptionClear();
        env->DeleteLocalRef(classID);
        Log::info("JNI: static method %s.%s%s not found", classPath, methodName, signature);
        return false;
    }
    info.env = env;
    // On success the local class reference passes to the caller along with the info; the failure
    // path above deletes it.
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    // Counts UTF-16 units, not characters. The length is passed on to the conversion because the
    // characters need not end in a zero.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearPendingException(env, "reading a Java string");
        return std::string();
    }
    std::string result;
    Poco::UnicodeConverter::convert(reinterpret_cast<const Poco::UTF16Char*>(chars), static_cast<std::size_t>(length),
                                    result);
    // The result is a copy by now, so the characters can go back to the VM.
    env->ReleaseStringChars(text, chars);
    return result;
}

jstring JniHelper::newString(JNIEnv* env, const std::string& text) {
    // NewStringUTF expects modified UTF-8, which differs from standard UTF-8 beyond U+FFFF, so the
    // text goes over as UTF-16. U+1F600, for example, is 4 bytes here and 2 units there.
    Poco::UTF16String utf16;
    Poco::UnicodeConverter::convert(text, utf16);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

bool JniHelper::clearPendingException(JNIEnv* env, const std::string& call) {
    if (!env || !env->ExceptionCheck()) return false;
    // Described before it is cleared, since afterwards there is nothing left to print.
    env->ExceptionDescribe();
    env->ExceptionClear();
    Log::info("JNI: Java exception in %s; the call answers its default", call.c_str());
    return true;
}

bool JniHelper::threw(JNIEnv* env, const char* classPath, const char* method, const char* signature) {
    // Checked first so that the descriptive name is built only when something was thrown. Unlike
    // clearPendingException, this needs a non-null env.
    if (!env->ExceptionCheck()) return false;
    return clearPendingException(env, std::string(classPath) + "." + method + signature);
}

bool JniHelper::signatureMatches(const char* classPath, const char* method, const char* signature,
                                 const std::string& spelled) {
    // Compares the signature spelled from the C++ types with the declared one. The VM reads
    // jvalues by the Java signature, so passing an int to "(J)V" would read the wrong union
    // member; "(I)V" against "(J)V" is refused instead.
    if (spelled == signature) return true;
    Log::info("JNI: %s.%s%s called with arguments and result of %s; not called", classPath, method, signature,
              spelled.c_str());
    return false;
}

// The toValue overloads each fill the union member that matches the Java type: z for boolean, i
// for int, j for long, f for float, l for objects.
jvalue JniHelper::toValue(JniLocalRefs&, bool value) {
    jvalue v;
    v.z = value ? JNI_TRUE : JNI_FALSE;
    return v;
}

jvalue JniHelper::toValue(JniLocalRefs&, int value) {
    jvalue v;
    v.i = value;
    return v;
}

jvalue JniHelper::toValue(JniLocalRefs&, int64_t value) {
    jvalue v;
    v.j = value;
    return v;
}

jvalue JniHelper::toValue(JniLocalRefs&, float value) {
    jvalue v;
    v.f = value;
    return v;
}

jvalue JniHelper::toValue(JniLocalRefs& refs, const std::string& value) {
    jvalue v;
    // The new string belongs to refs, which must therefore outlive the call that uses this value.
    v.l = refs.newString(value);
    return v;
}

jvalue JniHelper::toValue(JniLocalRefs& refs, const char* value) {
    jvalue v;
    // A null pointer becomes Java null, while "" becomes an empty Java string.
    v.l = value ? refs.newString(value) : nullptr;
    return v;
}

jvalue JniHelper::toValue(JniLocalRefs& refs, const std::vector<std::string>& value) {
    jvalue v;
    v.l = refs.newStringArray(value);
    return v;
}

// The unnamed pointer is never read; its type picks the overload, because C++ cannot choose by
// return type. info.env is valid only on the thread that looked the method up. After a Java
// exception the returned value means nothing, so the exception check comes before its use.
void JniHelper::invoke(const void*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&) {
    info.env->CallStaticVoidMethodA(info.classID, info.methodID, args);
}

bool JniHelper::invoke(const bool*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&) {
    return info.env->CallStaticBooleanMethodA(info.classID, info.methodID, args) == JNI_TRUE;
}

int JniHelper::invoke(const int*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&) {
    return info.env->CallStaticIntMethodA(info.classID, info.methodID, args);
}

int64_t JniHelper::invoke(const int64_t*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&) {
    return info.env->CallStaticLongMethodA(info.classID, info.methodID, args);
}

float JniHelper::invoke(const float*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs&) {
    return info.env->CallStaticFloatMethodA(info.classID, info.methodID, args);
}

jstring JniHelper::invoke(const std::string*, const JniMethodInfo& info, const jvalue* args, JniLocalRefs& refs) {
    // Returned as an adopted reference, not yet as std::string: jstringToString makes JNI calls
    // that are not allowed while an exception is pending, so the check has to come between.
    return refs.adopt(static_cast<jstring>(info.env->CallStaticObjectMethodA(info.classID, info.methodID, args)));
}

}  // namespace engine
