/*
 * Builds the run's account on stdout from three sources: notification posts, answers from the
 * network and a look at the running scene after a frame. Posts are not printed at once; they
 * gather in m_folded, and whatever prints another line flushes them first, so the lines come out
 * in the order things happened. The free functions reach the live trace through g_trace, which the
 * constructor sets and the destructor clears.
 */
#include "RunnerTrace.h"

#include <rapidjson/document.h>

#include <cstdarg>
#include <cstdio>

#include "RunnerNames.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "engine/core/Director.h"
#include "engine/node/Scene.h"
#include "engine/notify/NotificationCenter.h"

namespace runner {

namespace {

// The constructor makes one Listener for each name here, so a name added to this list is traced
// with no other change.
const char* const kTracedNotifications[] = {"event_come_to_foreground", "StopApplication", "BackButtonPushed",
                                            "EndPlayMovie", "UpdateStatus"};

// Null when no trace lives; printAnswer and flushTrace then skip the flush, and traceLine still
// prints its line.
RunnerTrace* g_trace = nullptr;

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

// The word of a refusal's body ({"status":"BannedUser"}), or empty.
std::string statusWord(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    // The type and the member are checked before the value is read, because rapidjson's operator[]
    // asserts on a missing member.
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("status") ||
        !document["status"].IsString())
        return {};
    return document["status"].GetString();
}

void printAnswer(const KXApi::ResponseData& answer) {
    const auto& request = answer.request.request;
    if (g_trace) g_trace->flushNotifications();
    std::printf("frame %llu: %s\n", currentFrame(),
                describeAnswer(answer.type, request ? request->getMethod() : "?", request ? request->getURI() : "?",
                               answer.status, answer.body)
                    .c_str());
}

}  // namespace

std::string describeAnswer(int type, const std::string& method, const std::string& uri, int status,
                           const std::string& body) {
    const std::string family = requestName(type);
    std::string line = "request " + std::to_string(type) + (family.empty() ? "" : " " + family) + " " + method + " " +
                       uri + " -> " + std::to_string(status);
    if (status == KXApi::kNoAnswer) return line + " (no answer)";
    // Only other statuses have their body read: {"status":"BannedUser"} then ends the line with "
    // (BannedUser)", and a body without a status string adds nothing.
    if (status == 200 || status == 304) return line;
    const std::string word = statusWord(body);
    // The game answers this refusal of a login by registering the install: that is how a new player starts.
    if (type == KXApi::kLogin && word == "AuthenticationFailed") return line + " (unknown player: registering)";
    return word.empty() ? line : line + " (" + word + ")";
}

// One observer per name: a notification hands its observer the object, not the name.
class RunnerTrace::Listener : public engine::Ref {
public:
    Listener(RunnerTrace& trace, std::string name) : m_trace(trace), m_name(std::move(name)) {}
    void posted(engine::Ref*) { m_trace.notified(currentFrame(), m_name); }
    const std::string& name() const { return m_name; }

private:
    // A plain reference, so the trace has to outlive the registration; its destructor removes the
    // observers for that reason.
    RunnerTrace& m_trace;
    std::string m_name;
};

RunnerTrace::RunnerTrace() {
    for (const char* name : kTracedNotifications) {
        auto* listener = new Listener(*this, name);
        engine::NotificationCenter::getInstance()->addObserver(listener, callfuncO_selector(Listener::posted), name);
        m_listeners.push_back(listener);
    }
    g_trace = this;
    KXNetwork::setAnswerObserver(printAnswer);
}

RunnerTrace::~RunnerTrace() {
    // Unhooked before the members go, so that no later answer reaches printAnswer through this
    // trace.
    KXNetwork::setAnswerObserver(nullptr);
    g_trace = nullptr;
    for (Listener* listener : m_listeners) {
        // The centre may already be gone by now, so it is looked up without assuming it exists;
        // the listener's reference is released either way.
        if (auto* centre = engine::NotificationCenter::existingInstance()) centre->removeAllObservers(listener);
        listener->release();
    }
}

void flushTrace() {
    if (g_trace) g_trace->flushNotifications();
}

void traceLine(const char* format, ...) {
    flushTrace();
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

// Only the newest entry is compared, which keeps the order: posts A, B, A stay three entries.
// Posts of UpdateStatus in frames 10, 10 and 12 become one entry, printed as "frames 10-12:
// notification UpdateStatus ×3".
void RunnerTrace::notified(unsigned long long frame, const std::string& name) {
    if (!m_folded.empty() && m_folded.back().name == name) {
        m_folded.back().lastFrame = frame;
        ++m_folded.back().count;
        return;
    }
    m_folded.push_back({frame, frame, name, 1});
}

void RunnerTrace::flushNotifications() {
    for (const Folded& folded : m_folded) {
        const std::string count = folded.count == 1 ? "" : " \u00d7" + std::to_string(folded.count);
        if (folded.firstFrame == folded.lastFrame) {
            std::printf("frame %llu: notification %s%s\n", folded.firstFrame, folded.name.c_str(), count.c_str());
        } else {
            std::printf("frames %llu-%llu: notification %s%s\n", folded.firstFrame, folded.lastFrame,
                        folded.name.c_str(), count.c_str());
        }
    }
    m_folded.clear();
}

void RunnerTrace::afterFrame() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // 0 stands for no scene and is also the starting value of m_lastSceneId, so nothing is printed
    // until a first scene runs.
    const unsigned long sceneId = scene ? scene->getNodeId() : 0;
    if (sceneId == m_lastSceneId) return;
    m_lastSceneId = sceneId;
    flushNotifications();
    std::printf("frame %llu: scene %s\n", currentFrame(), describe(scene).c_str());
}

// Reads the frame and scene from the Director, so it has to run before the Director is destroyed.
void RunnerTrace::printEnd() {
    flushNotifications();
    std::printf("ended at frame %llu in scene %s\n", currentFrame(),
                describe(engine::Director::getInstance()->getRunningScene()).c_str());
}

}  // namespace runner
