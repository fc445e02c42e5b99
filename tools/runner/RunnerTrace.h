#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace runner {

// The short account the runner prints: scene changes (the scene and its layers), every request the game sent
// with its answer's status, the posts of the notifications that tell what the application is doing, and where
// the run ended.
class RunnerTrace {
public:
    RunnerTrace();
    ~RunnerTrace();
    RunnerTrace(const RunnerTrace&) = delete;
    RunnerTrace& operator=(const RunnerTrace&) = delete;

    // Call after every frame.
    void afterFrame();
    // Call once the last frame has run.
    void printEnd() const;

private:
    class Listener;
    // By node id: a new scene may take the freed address of the one before.
    unsigned long m_lastSceneId = 0;
    std::vector<Listener*> m_listeners;  // retained
};

}  // namespace runner
