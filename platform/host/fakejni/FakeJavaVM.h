#pragma once

#include <jni.h>

#include <memory>

#include "fakejni/HostRegistry.h"

namespace fakejni {

// A Java VM without Java, so the engine's JNI support and the library's entry points run unchanged in the
// runner and in tests. It fills the standard invocation and environment function tables with what those
// use: environment and attachment, class and static method look-up, static calls of void, boolean, int, long,
// float and object methods (variadic, va_list and array forms), strings both ways (UTF-16 and UTF-8), String
// arrays, local reference deletion and the exception calls. Every other slot aborts and names itself.
//
// Classes and static methods are those of the registry; a missing one fails its look-up with the VM's error
// pending. Every object handed out is a local reference the fake counts until it is deleted, and string
// characters count until they are released, so a leak shows in a test. Like the engine it serves, it runs
// one call at a time; other threads may attach and detach.
class FakeJavaVM {
public:
    explicit FakeJavaVM(HostRegistry& registry);
    ~FakeJavaVM();
    FakeJavaVM(const FakeJavaVM&) = delete;
    FakeJavaVM& operator=(const FakeJavaVM&) = delete;

    JavaVM* javaVM();
    // The one environment, for the creating thread and every attached one.
    JNIEnv* env();
    HostRegistry& registry();

    int liveLocalReferences() const;
    int heldStringChars() const;
    // Threads attached with AttachCurrentThread and not yet detached (the creating thread does not count).
    int attachedThreads() const;
    bool exceptionPending() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace fakejni
