#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace runner {

// The short account the runner prints: scene changes, and the posts of the notifications that tell what the
// application is doing.
class RunnerTrace {
public:
    RunnerTrace();
    ~RunnerTrace();
    RunnerTrace(const RunnerTrace&) = delete;
    RunnerTrace& operator=(const RunnerTrace&) = delete;

    // Call after every frame.
    void afterFrame();

private:
    class Listener;
    const engine::Scene* m_lastScene = nullptr;
    std::vector<Listener*> m_listeners;  // retained
};

}  // namespace runner
