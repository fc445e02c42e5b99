#include "RunnerTrace.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/notify/NotificationCenter.h"

namespace runner {

namespace {

const char* const kTracedNotifications[] = {"event_come_to_foreground", "StopApplication", "BackButtonPushed",
                                            "EndPlayMovie", "UpdateStatus"};

unsigned long long currentFrame() {
    return engine::Director::getInstance()->getTotalFrames();
}

}  // namespace

// One observer per name: a notification hands its observer the object, not the name.
class RunnerTrace::Listener : public engine::Ref {
public:
    explicit Listener(std::string name) : m_name(std::move(name)) {}
    void posted(engine::Ref*) { std::printf("frame %llu: notification %s\n", currentFrame(), m_name.c_str()); }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
};

RunnerTrace::RunnerTrace() {
    for (const char* name : kTracedNotifications) {
        auto* listener = new Listener(name);
        engine::NotificationCenter::getInstance()->addObserver(listener, callfuncO_selector(Listener::posted), name);
        m_listeners.push_back(listener);
    }
}

RunnerTrace::~RunnerTrace() {
    for (Listener* listener : m_listeners) {
        if (auto* centre = engine::NotificationCenter::existingInstance()) centre->removeAllObservers(listener);
        listener->release();
    }
}

void RunnerTrace::afterFrame() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == m_lastScene) return;
    m_lastScene = scene;
    std::printf("frame %llu: scene %s\n", currentFrame(), scene ? scene->getClassName().c_str() : "(none)");
}

}  // namespace runner
