#pragma once

#include <functional>
#include <vector>

#include "RunnerOptions.h"

namespace fakejni {
class FakeHost;
}

namespace runner {

// The phone side of the host methods for a run: the headless host's answers, the device texts of the options,
// and the callbacks a phone's host makes later on its own, such as the purchase recovery that ends with
// nothing to recover. Those run after the frame that asked for them, as the phone queues them onto the
// renderer's thread.
class RunnerHost {
public:
    RunnerHost(fakejni::FakeHost& host, const RunnerOptions& options);

    // Call after every frame.
    void afterFrame();

private:
    std::vector<std::function<void()>> m_queued;
};

}  // namespace runner
