/*
 * Puts hand-filled JNI function tables in front of a real VM, so calls go through to it while
 * local references are counted. Code that asks this VM for an environment lands in getEnv or
 * attachCurrentThread, which store the thread's real environment in t_realEnv and hand back the
 * shared s_countingEnv. Each wrapper then forwards to real(), and those that return a new local
 * reference pass it through made(). Counts and tables are file-wide because JNI functions are
 * plain pointers without an object, which is why two instances cannot live side by side.
 */
#include "CountingEnv.h"

#include <algorithm>

namespace {

// Plain ints without a lock, so counted calls from two threads must not overlap.
struct Counts {
    JavaVM* realVM = nullptr;
    int live = 0;
    int peak = 0;
};
Counts s_counts;
// A real environment is valid on one thread only, so each thread keeps its own, while
// s_countingEnv serves all of them. It must be filled by getEnv or attachCurrentThread before the
// thread's first forwarded call.
thread_local JNIEnv* t_realEnv = nullptr;
JNINativeInterface_ s_envTable{};
JNIInvokeInterface_ s_invokeTable{};
JNIEnv_ s_countingEnv{};

JNIEnv* real() {
    return t_realEnv;
}

template <typename T>
T made(T ref) {
    // A failed call returns null, which is no reference and is not counted. Three made and one
    // deleted leave live at 2 and peak at 3.
    if (ref) {
        ++s_counts.live;
        s_counts.peak = std::max(s_counts.peak, s_counts.live);
    }
    return ref;
}

jclass JNICALL findClass(JNIEnv*, const char* name) {
    return made(real()->FindClass(name));
}
jthrowable JNICALL exceptionOccurred(JNIEnv*) {
    return made(real()->ExceptionOccurred());
}
void JNICALL exceptionDescribe(JNIEnv*) {
    real()->ExceptionDescribe();
}
void JNICALL exceptionClear(JNIEnv*) {
    real()->ExceptionClear();
}
jboolean JNICALL exceptionCheck(JNIEnv*) {
    return real()->ExceptionCheck();
}
void JNICALL deleteLocalRef(JNIEnv*, jobject ref) {
    // Null was not counted when it was returned, so deleting it must not lower the count.
    if (ref) --s_counts.live;
    real()->DeleteLocalRef(ref);
}
jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass c, const char* name, const char* signature) {
    return real()->GetStaticMethodID(c, name, signature);
}
void JNICALL callStaticVoidMethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    real()->CallStaticVoidMethodA(c, m, a);
}
jboolean JNICALL callStaticBooleanMethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    return real()->CallStaticBooleanMethodA(c, m, a);
}
jint JNICALL callStaticIntMethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    return real()->CallStaticIntMethodA(c, m, a);
}
jlong JNICALL callStaticLongMethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    return real()->CallStaticLongMethodA(c, m, a);
}
jfloat JNICALL callStaticFloatMethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    return real()->CallStaticFloatMethodA(c, m, a);
}
jobject JNICALL callStaticObjectMethodA(JNIEnv*, jclass c, jmethodID m, const jvalue* a) {
    return made(real()->CallStaticObjectMethodA(c, m, a));
}
jstring JNICALL newString(JNIEnv*, const jchar* chars, jsize length) {
    return made(real()->NewString(chars, length));
}
jsize JNICALL getStringLength(JNIEnv*, jstring s) {
    return real()->GetStringLength(s);
}
const jchar* JNICALL getStringChars(JNIEnv*, jstring s, jboolean* copy) {
    // The buffer is not a local reference, so neither this nor its release touches the counts.
    return real()->GetStringChars(s, copy);
}
void JNICALL releaseStringChars(JNIEnv*, jstring s, const jchar* chars) {
    real()->ReleaseStringChars(s, chars);
}
jstring JNICALL newStringUTF(JNIEnv*, const char* utf) {
    return made(real()->NewStringUTF(utf));
}
jsize JNICALL getArrayLength(JNIEnv*, jarray a) {
    return real()->GetArrayLength(a);
}
jobjectArray JNICALL newObjectArray(JNIEnv*, jsize length, jclass c, jobject initial) {
    return made(real()->NewObjectArray(length, c, initial));
}
void JNICALL setObjectArrayElement(JNIEnv*, jobjectArray a, jsize i, jobject v) {
    real()->SetObjectArrayElement(a, i, v);
}
jobject JNICALL getObjectArrayElement(JNIEnv*, jobjectArray a, jsize i) {
    return made(real()->GetObjectArrayElement(a, i));
}

jint JNICALL getEnv(JavaVM*, void** penv, jint version) {
    // On a thread that is not attached, the real VM answers JNI_EDETACHED. The status is passed on
    // with a null environment, so the caller knows it has to attach.
    jint status = s_counts.realVM->GetEnv(reinterpret_cast<void**>(&t_realEnv), version);
    *penv = status == JNI_OK ? &s_countingEnv : nullptr;
    return status;
}
jint JNICALL attachCurrentThread(JavaVM*, void** penv, void* args) {
    jint status = s_counts.realVM->AttachCurrentThread(reinterpret_cast<void**>(&t_realEnv), args);
    *penv = status == JNI_OK ? &s_countingEnv : nullptr;
    return status;
}
jint JNICALL detachCurrentThread(JavaVM*) {
    // The real environment is no longer valid once the thread is detached, so the pointer is
    // dropped first.
    t_realEnv = nullptr;
    return s_counts.realVM->DetachCurrentThread();
}

}  // namespace

CountingEnv::CountingEnv(JavaVM* realVM) {
    s_counts = Counts{realVM, 0, 0};
    // Clearing the table leaves every slot not assigned below null, so using another function
    // fails at the call instead of passing by uncounted. A newly forwarded function needs its
    // wrapper and its line here.
    s_envTable = JNINativeInterface_{};
    s_envTable.FindClass = findClass;
    s_envTable.ExceptionOccurred = exceptionOccurred;
    s_envTable.ExceptionDescribe = exceptionDescribe;
    s_envTable.ExceptionClear = exceptionClear;
    s_envTable.ExceptionCheck = exceptionCheck;
    s_envTable.DeleteLocalRef = deleteLocalRef;
    s_envTable.GetStaticMethodID = getStaticMethodID;
    s_envTable.CallStaticVoidMethodA = callStaticVoidMethodA;
    s_envTable.CallStaticBooleanMethodA = callStaticBooleanMethodA;
    s_envTable.CallStaticIntMethodA = callStaticIntMethodA;
    s_envTable.CallStaticLongMethodA = callStaticLongMethodA;
    s_envTable.CallStaticFloatMethodA = callStaticFloatMethodA;
    s_envTable.CallStaticObjectMethodA = callStaticObjectMethodA;
    s_envTable.NewString = newString;
    s_envTable.GetStringLength = getStringLength;
    s_envTable.GetStringChars = getStringChars;
    s_envTable.ReleaseStringChars = releaseStringChars;
    s_envTable.NewStringUTF = newStringUTF;
    s_envTable.GetArrayLength = getArrayLength;
    s_envTable.NewObjectArray = newObjectArray;
    s_envTable.SetObjectArrayElement = setObjectArrayElement;
    s_envTable.GetObjectArrayElement = getObjectArrayElement;
    s_countingEnv.functions = &s_envTable;
    s_invokeTable = JNIInvokeInterface_{};
    s_invokeTable.GetEnv = getEnv;
    s_invokeTable.AttachCurrentThread = attachCurrentThread;
    // A daemon attach goes through the same function, so the real VM sees an ordinary attach.
    s_invokeTable.AttachCurrentThreadAsDaemon = attachCurrentThread;
    s_invokeTable.DetachCurrentThread = detachCurrentThread;
    m_vm.functions = &s_invokeTable;
}

CountingEnv::~CountingEnv() {
    // The real VM is not owned and keeps running. The pointer from javaVM() must no longer be used
    // after this, since its functions forward through realVM.
    s_counts.realVM = nullptr;
}

int CountingEnv::liveReferences() const {
    return s_counts.live;
}

int CountingEnv::peakReferences() const {
    return s_counts.peak;
}

void CountingEnv::reset() {
    // Call this when nothing counted is still held: a reference made before the reset and deleted
    // after it takes live to -1.
    s_counts.live = s_counts.peak = 0;
}
