#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../CoreTestSupport.h"
#include "NotificationRecorder.h"
#include "core/KXBillingManager.h"
#include "core/KXNetwork.h"
#include "engine/base/Ref.h"
#include "engine/jni/JniHelper.h"
#include "fakejni/FakeHost.h"

namespace hosttest {

// An answer given as text, as the method's result type holds it.
inline fakejni::HostValue parsed(const std::string& value, const std::string& signature) {
    const std::string resultType = fakejni::parseSignature(signature)->result;
    if (resultType == "Z") return value == "true";
    if (resultType == "I") return static_cast<int32_t>(std::stol(value));
    if (resultType == "J") return static_cast<int64_t>(std::stoll(value));
    if (resultType == "F") return std::stof(value);
    return value;
}

// A first install in a temporary directory, fresh facades' singletons, and the in-process host (empty: every
// host method is missing until a test registers it).
class HostTest : public testing::Test {
protected:
    HostTest() { KXBillingManager::sharedManager()->resetForTesting(); }
    ~HostTest() override {
        engine::AutoreleasePool::drainNow();
        KXNetwork::purgeSharedNetwork();
        KXBillingManager::sharedManager()->resetForTesting();
    }

    fakejni::HostRegistry& registry() { return m_host->registry(); }
    fakejni::FakeJavaVM& vm() { return m_host->vm(); }
    JNIEnv* env() { return m_host->env(); }
    void withoutHost() { m_host.reset(); }
    void answer(const char* classPath, const char* method, const char* signature, const std::string& value) {
        const fakejni::MethodKey key{classPath, method, signature};
        if (value.empty()) {
            registry().answerDefault(key);
        } else {
            registry().answer(key, parsed(value, signature));
        }
    }
    std::string lastCall() {
        return registry().calls().empty() ? std::string() : fakejni::describe(registry().calls().back());
    }

    coretest::CoreEnvironment m_environment;
    std::optional<fakejni::FakeHost> m_host{std::in_place};
};

}  // namespace hosttest
