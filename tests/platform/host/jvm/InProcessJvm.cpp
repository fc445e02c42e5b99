/*
 * Starts a Java VM inside the test process, loading libjvm at run time so the binary links without
 * a JDK. The outcome is kept in function statics, so the start is tried once, and a failure is
 * remembered together with its reason.
 */
#include "InProcessJvm.h"

#include <dlfcn.h>

#include <filesystem>

namespace testsupport {

namespace {

JavaVM* startJvm(std::string& why) {
    const std::string jar = EMBERFALL_HOST_JAR;
    if (jar.empty() || !std::filesystem::exists(jar)) {
        why = "no host jar (javac missing)";
        return nullptr;
    }
    void* library = *EMBERFALL_JVM_LIBRARY ? dlopen(EMBERFALL_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL) : nullptr;
    using CreateVM = jint (*)(JavaVM**, void**, void*);
    auto create = library ? reinterpret_cast<CreateVM>(dlsym(library, "JNI_CreateJavaVM")) : nullptr;
    if (!create) {
        why = "no libjvm";
        return nullptr;
    }
    // The options hold bare pointers into this string, so it has to stay alive until create
    // returns.
    std::string classPath = "-Djava.class.path=" + jar;
    // -Xrs keeps the VM's hands off the process's signals (the sanitizers own them).
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr},
                              {const_cast<char*>("-Xmx64m"), nullptr}};
    JavaVMInitArgs args{JNI_VERSION_1_8, 4, options, JNI_FALSE};
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (create(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        why = "the JVM did not start";
        return nullptr;
    }
    return created;
}

}  // namespace

JavaVM* inProcessJvm(std::string& reason) {
    static std::string why;
    // The initializer writes into why, so why must be declared first.
    static JavaVM* vm = startJvm(why);
    reason = why;
    return vm;
}

}  // namespace testsupport
