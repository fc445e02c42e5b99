#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GLView.h"
#include "engine/node/TouchDelegate.h"

namespace engine {

class Ref;
class Set;
class Touch;

// Hands each touch first to the targeted handlers in ascending priority (equal priorities in registration
// order), then the touches nobody swallowed to the standard handlers. Handlers added during a dispatch start
// with the next event; handlers removed during one hear nothing more at once and leave the lists after it.
// The dispatcher installs itself as the registry layers and menus register with, and as the window's touch
// input, which turns the host's raw touches into touch objects.
class TouchDispatcher : public TouchDelegateRegistry, public TouchInputSink {
public:
    static TouchDispatcher* getInstance();
    // Forgets every handler and tracked touch: an empty dispatcher takes the old one's place at once.
    static void destroyInstance();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) override;
    void addStandardDelegate(TouchDelegate* delegate, int priority) override;
    void removeDelegate(TouchDelegate* delegate) override;
    // A changed priority counts as a new registration: among equals the handler now comes last.
    void setPriority(int priority, TouchDelegate* delegate) override;
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const override { return find(delegate) != nullptr; }
    int priorityOf(const TouchDelegate* delegate) const;

    bool isDispatchEvents() const { return m_dispatchEvents; }
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }

    // Each takes the touches of one host event, in the order the host reported them.
    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

    // Raw host touches: ids and view pixels (y down). A finger keeps its touch object from its first report
    // to its end; reports of unknown ids in moved, ended and cancelled are dropped.
    void touchesBegan(int count, const int ids[], const float xs[], const float ys[]) override;
    void touchesMoved(int count, const int ids[], const float xs[], const float ys[]) override;
    void touchesEnded(int count, const int ids[], const float xs[], const float ys[]) override;
    void touchesCancelled(int count, const int ids[], const float xs[], const float ys[]) override;

    std::size_t targetedCount() const { return m_targeted.size(); }
    std::size_t standardCount() const { return m_standard.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate = nullptr;
        Ref* object = nullptr;  // retained while registered, when the delegate is an engine object
        bool targeted = false;
        int priority = 0;
        uint64_t order = 0;
        bool swallows = false;
        bool removed = false;
        std::vector<Touch*> claimed;
        ~Handler();
    };
    using HandlerPtr = std::shared_ptr<Handler>;

    TouchDispatcher() = default;
    ~TouchDispatcher();
    void add(HandlerPtr handler);
    const Handler* find(const TouchDelegate* delegate) const;
    std::vector<Touch*> trackedTouches(int count, const int ids[], const float xs[], const float ys[], bool ending);
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    bool dispatchTargeted(Phase phase, Touch* touch, const std::vector<HandlerPtr>& handlers);
    void dispatchStandard(Phase phase, Set* touches, const std::vector<HandlerPtr>& handlers);
    void applyPendingChanges();
    static void sortByPriority(std::vector<HandlerPtr>& handlers);

    std::vector<HandlerPtr> m_targeted;
    std::vector<HandlerPtr> m_standard;
    std::vector<HandlerPtr> m_pendingAdds;
    bool m_pendingSort = false;
    int m_dispatchDepth = 0;
    uint64_t m_nextOrder = 0;
    bool m_dispatchEvents = true;
    std::map<int, Touch*> m_touchesById;  // retained
};

}  // namespace engine
