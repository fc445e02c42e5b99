/*
 * Holds the timelines bound to one root and plays at most one of them at a time. addTimeline ties
 * described tracks to live nodes; runTimeline starts the actions for those tracks and a clock,
 * which reports back through fireCallback and finally timelineEnded. m_runningActions and
 * m_running describe the same run, so stopTimeline and timelineEnded reset both. Node references
 * last as long as the manager, action references only as long as the run.
 */
#include "engine/layout/LayoutAnimationManager.h"

#include "engine/base/Log.h"
#include "engine/layout/TimelineActions.h"
#include "engine/node/Node.h"

namespace engine {

LayoutAnimationManager* LayoutAnimationManager::create(Node* root) {
    return createWithInit<LayoutAnimationManager>(root);
}

bool LayoutAnimationManager::init(Node* root) {
    m_root = root;
    return root != nullptr;
}

// Also null when the slot is empty or holds an object of another class, because the cast then
// yields null.
LayoutAnimationManager* LayoutAnimationManager::of(Node* root) {
    return root ? dynamic_cast<LayoutAnimationManager*>(root->getLayoutTimelines()) : nullptr;
}

LayoutAnimationManager::~LayoutAnimationManager() {
    // The root may be in its own destructor here, so its actions are left to it; the clock only forgets us.
    for (auto& [node, action] : m_runningActions) {
        if (auto* clock = dynamic_cast<TimelineClockAction*>(action)) clock->detachManager();
        if (node != m_root) node->stopAction(action);
        action->release();
    }
    // Must follow the loop, which still calls stopAction on these nodes.
    releaseTrackNodes();
}

void LayoutAnimationManager::releaseTrackNodes() {
    for (auto& [name, timeline] : m_timelines) {
        for (Track& track : timeline.tracks) {
            if (track.node != m_root) track.node->release();
        }
    }
}

void LayoutAnimationManager::addTimeline(const TimelineDescription& description,
                                         const std::map<std::string, Node*>& nodesById,
                                         std::vector<ResolvedCallback> callbacks) {
    if (m_timelines.count(description.name)) return;  // the first timeline of a name wins
    Timeline timeline;
    timeline.description = description;
    timeline.callbacks = std::move(callbacks);
    for (const TimelineTrack& trackDescription : description.tracks) {
        auto found = nodesById.find(trackDescription.nodeId);
        if (found == nodesById.end()) {
            Log::debug("layout: timeline \"%s\" animates unknown node \"%s\"", description.name.c_str(),
                       trackDescription.nodeId.c_str());
            // Only this track is dropped; the timeline is still stored with its other tracks and
            // its callbacks.
            continue;
        }
        // The root owns this manager, so only the other animated nodes are retained.
        if (found->second != m_root) found->second->retain();
        // A node with two tracks is retained twice, which matches the release per track in
        // releaseTrackNodes.
        timeline.tracks.push_back({found->second, trackDescription});
    }
    m_timelines.emplace(description.name, std::move(timeline));
}

bool LayoutAnimationManager::hasTimeline(const std::string& name) const {
    return m_timelines.count(name) > 0;
}

void LayoutAnimationManager::runTimeline(const std::string& name) {
    auto found = m_timelines.find(name);
    if (found == m_timelines.end()) {
        Log::debug("layout: no timeline \"%s\"", name.c_str());
        return;
    }
    // Comes after the lookup, so an unknown name leaves the current run untouched.
    stopTimeline();
    const Timeline& timeline = found->second;
    const float duration = timeline.description.duration;
    m_running = name;
    for (const Track& track : timeline.tracks) {
        if (Action* action = TimelineTrackAction::create(duration, track.description)) {
            action->retain();
            m_runningActions.emplace_back(track.node, action);
            track.node->runAction(action);
        }
    }
    // Created even if no track gave an action, so a timeline without tracks still has a clock for
    // its callbacks and its end.
    Action* clock = TimelineClockAction::create(duration, this, timeline.callbacks);
    clock->retain();
    m_runningActions.emplace_back(m_root, clock);
    m_root->runAction(clock);
}

void LayoutAnimationManager::stopTimeline() {
    std::vector<std::pair<Node*, Action*>> actions;
    // Emptying the member first means that a nested stop during the loop cannot release the same
    // action twice.
    actions.swap(m_runningActions);
    for (auto& [node, action] : actions) {
        node->stopAction(action);
        action->release();
    }
    m_running.clear();
}

void LayoutAnimationManager::fireCallback(const ResolvedCallback& callback) {
    if (!callback.target || !callback.selector) return;
    // Keeps the target alive until its method returns, even if that method drops the last other
    // reference.
    callback.target->retain();
    (callback.target->*callback.selector)(m_root);
    callback.target->release();
}

void LayoutAnimationManager::timelineEnded() {
    const std::string name = m_running;
    // The finished actions leave their nodes by themselves; only the references are dropped here.
    for (auto& [node, action] : m_runningActions) action->release();
    m_runningActions.clear();
    m_running.clear();
    // Called last, with the run already cleared, so a delegate that starts another timeline from
    // here finds nothing left to stop.
    if (m_delegate) m_delegate->completedTimeline(name);
}

}  // namespace engine
