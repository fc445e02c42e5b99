/*
 * The phone's answers are registered on the fake host here, and the calls a phone would make back
 * later wait in one queue. An answer that needs such a call pushes it with a due time and returns
 * at once, so the game's frame goes on, and afterFrame later runs the calls whose time has come.
 * The registered answers hold this object's address, so it must stay in place for as long as they
 * can be called.
 */
#include "RunnerHost.h"

#include "RunnerTrace.h"
#include "core/KXHostClasses.h"
#include "core/KXHostEntries.h"
#include "fakejni/FakeHost.h"
#include "fakejni/HostEvents.h"

namespace runner {

RunnerHost::RunnerHost(fakejni::FakeHost& host, const RunnerOptions& options) {
    fakejni::HeadlessHostOptions hostOptions;
    hostOptions.cachePath = cachePathOf(options);
    hostOptions.deviceName = options.deviceName;
    hostOptions.osVersion = options.osVersion;
    fakejni::installHeadlessHost(host.registry(), hostOptions);
    // This phone has no purchase left unfinished: the store says so once it has looked.
    JNIEnv* env = host.env();
    host.registry().answerWith(
        {kxhost::kEmberfall, "checkConsumeItem", kxhost::kTextArgument},
        [this, env](const std::vector<fakejni::HostValue>&) {
            m_queued.push_back(
                {0.0, [env] { Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover(env, nullptr); }});
            return fakejni::HostValue{};
        });
    // The player plays the movie through and then says so; without that the movie scene would never end.
    host.registry().answerWith({kxhost::kEmberfall, "playMovie", "(Ljava/lang/String;Z)V"},
                               [this, env](const std::vector<fakejni::HostValue>&) {
                                   // m_seconds still holds the time given to the last afterFrame,
                                   // so a movie asked for in the frame after 12.0 is due at 42.0.
                                   m_queued.push_back({m_seconds + kMovieSeconds, [env] {
                                                           traceLine("runner: the movie has played its %.0f s\n",
                                                                     kMovieSeconds);
                                                           fakejni::HostEvents(env).movieEnded();
                                                       }});
                                   return fakejni::HostValue{};
                               });
    // The player reads a page the phone shows over the game, then closes it.
    auto showPage = [this, env](const std::vector<fakejni::HostValue>&) {
        m_queued.push_back({m_seconds + kWebPageSeconds, [env] {
                                traceLine("runner: the web page was read for %.0f s and closed\n", kWebPageSeconds);
                                fakejni::HostEvents(env).webViewClosed();
                            }});
        // Both page methods return a boolean, the Z that ends their signatures, so one answer
        // serves them.
        return fakejni::HostValue{true};
    };
    host.registry().answerWith({kxhost::kEmberfall, "openURLStatic", "(Ljava/lang/String;Z)Z"}, showPage);
    host.registry().answerWith({kxhost::kEmberfall, "openLocalHTML", "(Ljava/lang/String;)Z"}, showPage);
}

void RunnerHost::afterFrame(double seconds) {
    m_seconds = seconds;
    // Due callbacks leave the queue before any of them runs: one that makes the game call the host
    // again may push onto m_queued, which would break the iterator of this loop. What it pushes
    // waits for a later afterFrame.
    std::vector<Queued> due;
    for (auto it = m_queued.begin(); it != m_queued.end();) {
        if (it->due <= seconds) {
            due.push_back(std::move(*it));
            it = m_queued.erase(it);
        } else {
            ++it;
        }
    }
    for (const Queued& queued : due) queued.callback();
}

}  // namespace runner
