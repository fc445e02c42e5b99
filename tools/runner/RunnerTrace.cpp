#include "RunnerTrace.h"

#include <cstdio>

#include "core/KXNetwork.h"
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

// "KXRootScene [OpeningScene, KXLoadingLayer]": the scene and the classes of its direct children.
std::string describe(const engine::Scene* scene) {
    if (!scene) return "(none)";
    std::string text = scene->getClassName();
    std::string children;
    for (const engine::Node* child : scene->getChildren()) {
        children += (children.empty() ? "" : ", ") + child->getClassName();
    }
    return children.empty() ? text : text + " [" + children + "]";
}

void printAnswer(const KXApi::ResponseData& answer) {
    const auto& request = answer.request.request;
    std::printf("frame %llu: request %d %s %s -> %d\n", currentFrame(), answer.type,
                request ? request->getMethod().c_str() : "?", request ? request->getURI().c_str() : "?", answer.status);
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
    KXNetwork::setAnswerObserver(printAnswer);
}

RunnerTrace::~RunnerTrace() {
    KXNetwork::setAnswerObserver(nullptr);
    for (Listener* listener : m_listeners) {
        if (auto* centre = engine::NotificationCenter::existingInstance()) centre->removeAllObservers(listener);
        listener->release();
    }
}

void RunnerTrace::afterFrame() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const unsigned long sceneId = scene ? scene->getNodeId() : 0;
    if (sceneId == m_lastSceneId) return;
    m_lastSceneId = sceneId;
    std::printf("frame %llu: scene %s\n", currentFrame(), describe(scene).c_str());
}

void RunnerTrace::printEnd() const {
    std::printf("ended at frame %llu in scene %s\n", currentFrame(),
                describe(engine::Director::getInstance()->getRunningScene()).c_str());
}

}  // namespace runner
