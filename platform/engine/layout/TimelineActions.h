#pragma once

#include <vector>

#include "engine/action/Action.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutDocument.h"

namespace engine {

// One keyframed track of a timeline on its node. Before the first key the node holds the first value, after
// the last key the last value; a key's ease shapes the way to the next key. visible and displayFrame switch
// at their keys.
class TimelineTrackAction : public ActionInterval {
public:
    static TimelineTrackAction* create(float duration, const TimelineTrack& track);
    bool init(float duration, const TimelineTrack& track);
    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The value of the track at a time: exposed for the interpolation tests.
    static PropertyValue valueAt(const TimelineTrack& track, float time);

private:
    void apply(const PropertyValue& value);

    TimelineTrack m_track;
};

// Runs on the document root for the timeline's duration: calls the callbacks as their times pass and tells
// the manager at the end.
class TimelineClockAction : public ActionInterval {
public:
    static TimelineClockAction* create(float duration, LayoutAnimationManager* manager,
                                       const std::vector<LayoutAnimationManager::ResolvedCallback>& callbacks);
    bool init(float duration, LayoutAnimationManager* manager,
              const std::vector<LayoutAnimationManager::ResolvedCallback>& callbacks);
    void update(float t) override;
    // The manager is going away: the clock runs on without telling anyone.
    void detachManager() { m_manager = nullptr; }

private:
    LayoutAnimationManager* m_manager = nullptr;
    std::vector<LayoutAnimationManager::ResolvedCallback> m_callbacks;
    std::size_t m_nextCallback = 0;
    bool m_ended = false;
};

}  // namespace engine
