#pragma once

#include <jni.h>

#include <string>

#include "fakejni/FakeJavaVM.h"
#include "fakejni/HostRegistry.h"

namespace fakejni {

// The host application's classes, as the host defines them.
constexpr const char* kEmberfallClass = "com/brightmoor/emberfall/Emberfall";
constexpr const char* kDeviceClass = "com/brightmoor/emberfall/KXDevice";
constexpr const char* kUtilClass = "com/brightmoor/emberfall/KXPUtil";

struct HeadlessHostOptions {
    // What "getCachePath" answers (with a trailing "/"); made, every missing level, when it is asked for.
    std::string cachePath;
    std::string appVersion = "1.0.0";
    std::string deviceName = "headless";
    std::string osVersion = "1.0";
};

// The host of a headless run: every host method the game calls is there and logged. Most answer what a
// failed look-up would (false, 0, "", -1 for the connection state); those whose default would break the
// game answer as a phone does: display density 1, a real cache directory, real directory tests and creation,
// the preference reset clearing the engine's key-value store, the custom font registered, the configured
// version and device texts, and no web view opening.
void installHeadlessHost(HostRegistry& registry, const HeadlessHostOptions& options);

// A fake VM over its own registry, installed as the engine's Java VM while it lives; the VM before it comes
// back afterwards. The registry starts empty: installHeadlessHost fills it for a headless run.
class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    HostRegistry& registry() { return m_registry; }
    FakeJavaVM& vm() { return m_vm; }
    JNIEnv* env() { return m_vm.env(); }

private:
    HostRegistry m_registry;
    FakeJavaVM m_vm;
    JavaVM* m_previous;
};

}  // namespace fakejni
