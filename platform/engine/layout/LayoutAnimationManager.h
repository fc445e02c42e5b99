#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutInterfaces.h"

namespace engine {

class Action;
class Node;

// The named timelines of one read document, kept in its root's layout-timelines slot. A timeline runs as one action per
// track on the animated nodes plus a clock action on the root that calls the callbacks and reports the end,
// so it is stepped by the frame loop, pauses with its nodes and ends with their clean-up.
class LayoutAnimationManager : public Ref {
public:
    struct ResolvedCallback {
        float time = 0.0f;
        Ref* target = nullptr;  // the document's root or the read's owner, not retained
        SEL_CallFuncN selector = nullptr;
    };

    static LayoutAnimationManager* create(Node* root);
    bool init(Node* root);
    // The manager of a document root, or null.
    static LayoutAnimationManager* of(Node* root);
    ~LayoutAnimationManager() override;

    void addTimeline(const TimelineDescription& timeline, const std::map<std::string, Node*>& nodesById,
                     std::vector<ResolvedCallback> callbacks);
    bool hasTimeline(const std::string& name) const;
    // Stops the running timeline first. A name the document lacks does nothing (debug note).
    void runTimeline(const std::string& name);
    void stopTimeline();
    // Empty while none runs.
    const std::string& getRunningTimelineName() const { return m_running; }

    // Not retained.
    void setDelegate(LayoutAnimationDelegate* delegate) { m_delegate = delegate; }
    LayoutAnimationDelegate* getDelegate() const { return m_delegate; }

    // Called by the clock action.
    void fireCallback(const ResolvedCallback& callback);
    void timelineEnded();

private:
    struct Track {
        Node* node = nullptr;  // retained unless it is the root
        TimelineTrack description;
    };
    struct Timeline {
        TimelineDescription description;
        std::vector<Track> tracks;
        std::vector<ResolvedCallback> callbacks;
    };

    void releaseTrackNodes();

    Node* m_root = nullptr;  // not retained: the root owns this manager
    std::map<std::string, Timeline> m_timelines;
    std::string m_running;
    std::vector<std::pair<Node*, Action*>> m_runningActions;  // actions retained
    LayoutAnimationDelegate* m_delegate = nullptr;
};

}  // namespace engine
