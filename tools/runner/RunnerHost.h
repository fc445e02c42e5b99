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
// nothing to recover, the end of a movie once it has played its length and the close of a web page once it
// has been read. Those run after the frame that
// asked for them (or the frame their time comes in), as the phone queues them onto the renderer's thread.
class RunnerHost {
public:
    RunnerHost(fakejni::FakeHost& host, const RunnerOptions& options);

    // How long the phone's player shows a movie before it reports the end.
    static constexpr double kMovieSeconds = 30.0;
    // How long the player reads a web page the phone shows before closing it.
    static constexpr double kWebPageSeconds = 1.0;

    // Call after every frame with the game seconds since the first one.
    void afterFrame(double seconds);

private:
    struct Queued {
        double due;  // game seconds; 0: after the frame that queued it
        std::function<void()> callback;
    };
    std::vector<Queued> m_queued;
    double m_seconds = 0.0;
};

}  // namespace runner
