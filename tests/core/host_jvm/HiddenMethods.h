#pragma once

#include <jni.h>

#include <set>
#include <string>

// Makes the real VM look up the named static methods as a host class without them would: the look-up fails with
// NoSuchMethodError pending. It swaps the function table of the calling thread's environment while it lives.
class HiddenMethods {
public:
    HiddenMethods(JNIEnv* realEnv, std::set<std::string> names);
    ~HiddenMethods();
    HiddenMethods(const HiddenMethods&) = delete;
    HiddenMethods& operator=(const HiddenMethods&) = delete;

private:
    JNIEnv* m_env;
    const JNINativeInterface_* m_original;
};
