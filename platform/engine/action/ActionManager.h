#pragma once

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node. Each frame it steps the actions of every target that is not paused, targets
// in the order they got their first action and, per target, in run order. Actions run during a step wait for
// the next one. It retains a target while the target has actions, and the action and target during a step,
// so an action may stop actions, remove its node or replace the scene.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    // Starts the action on the target at once (start values are captured now).
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    unsigned int numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    // One frame (the director calls it after the scheduler).
    void update(float dt);

    // Every running action of every target (tests and the frame benchmark).
    std::size_t runningActionCount() const;

private:
    struct Slot;
    struct TargetEntry;

    TargetEntry* entryFor(Node* target) const;
    void removeSlot(TargetEntry& entry, Slot& slot);
    void compact(TargetEntry* entry);
    void compactAll();
    void releaseDropped();

    using EntryList = std::list<std::unique_ptr<TargetEntry>>;
    EntryList m_entries;
    std::unordered_map<Node*, TargetEntry*> m_lookup;  // lookup only; never iterated
    std::vector<TargetEntry*> m_dirtyEntries;
    std::vector<Ref*> m_dropped;  // actions and targets released once nothing iterates
    bool m_releasing = false;
    unsigned long m_stepNumber = 0;
    int m_iterating = 0;  // loops over slots in progress; removals wait for the last to end
    bool m_stepping = false;
};

}  // namespace engine
