#pragma once

#include <jni.h>

// A JNIEnv in front of a real VM's that counts the local references made and deleted through it, so a test
// sees whether a host call let go of everything. Through its JavaVM, GetEnv and AttachCurrentThread answer the
// counting environment. It forwards the functions the engine's JNI support uses; the other slots are empty.
// One instance at a time.
class CountingEnv {
public:
    explicit CountingEnv(JavaVM* realVM);
    ~CountingEnv();
    CountingEnv(const CountingEnv&) = delete;
    CountingEnv& operator=(const CountingEnv&) = delete;

    JavaVM* javaVM() { return &m_vm; }
    // Made minus deleted since the last reset, and the highest that difference reached.
    int liveReferences() const;
    int peakReferences() const;
    void reset();

private:
    JavaVM_ m_vm;
};
