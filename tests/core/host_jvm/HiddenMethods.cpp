/*
 * Hides chosen static methods by pointing the environment at a copy of its function table with one
 * entry replaced; the other entries still lead straight to the VM.
 */
#include "HiddenMethods.h"

namespace {

// A JNI function receives no user data, so this state is shared, and only one HiddenMethods may
// live at a time.
JNINativeInterface_ s_table{};
const JNINativeInterface_* s_original = nullptr;
std::set<std::string> s_hidden;

jmethodID JNICALL getStaticMethodID(JNIEnv* env, jclass target, const char* name, const char* signature) {
    // '$' makes a name no host class declares.
    const std::string lookedUp = s_hidden.count(name) ? std::string("hidden$") + name : std::string(name);
    return s_original->GetStaticMethodID(env, target, lookedUp.c_str(), signature);
}

}  // namespace

HiddenMethods::HiddenMethods(JNIEnv* realEnv, std::set<std::string> names)
    : m_env(realEnv), m_original(realEnv->functions) {
    s_original = m_original;
    s_hidden = std::move(names);
    s_table = *m_original;
    s_table.GetStaticMethodID = getStaticMethodID;
    m_env->functions = &s_table;
}

HiddenMethods::~HiddenMethods() {
    m_env->functions = m_original;
    s_hidden.clear();
}
