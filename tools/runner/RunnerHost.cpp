#include "RunnerHost.h"

#include "core/KXHostClasses.h"
#include "core/KXHostEntries.h"
#include "fakejni/FakeHost.h"

namespace runner {

RunnerHost::RunnerHost(fakejni::FakeHost& host, const RunnerOptions& options) {
    fakejni::HeadlessHostOptions hostOptions;
    hostOptions.cachePath = cachePathOf(options);
    hostOptions.deviceName = options.deviceName;
    hostOptions.osVersion = options.osVersion;
    fakejni::installHeadlessHost(host.registry(), hostOptions);
    // This phone has no purchase left unfinished: the store says so once it has looked.
    JNIEnv* env = host.env();
    host.registry().answerWith({kxhost::kEmberfall, "checkConsumeItem", kxhost::kTextArgument},
                               [this, env](const std::vector<fakejni::HostValue>&) {
                                   m_queued.emplace_back([env] {
                                       Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover(env, nullptr);
                                   });
                                   return fakejni::HostValue{};
                               });
}

void RunnerHost::afterFrame() {
    std::vector<std::function<void()>> due;
    due.swap(m_queued);
    for (const auto& callback : due) callback();
}

}  // namespace runner
