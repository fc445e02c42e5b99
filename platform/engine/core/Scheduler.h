#pragma once

#include <climits>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"

namespace engine {

// Timers and per-frame updates on any Ref target (a node, the network client, a manager of the game's).
//
// Firing rule: every active timer adds the frame's dt to its elapsed time; once the elapsed time reaches the
// interval (the delay for the first fire) it fires once with dt = the elapsed time and starts again from 0.
// No catch-up: a long stall fires a short timer once with the whole stall as its dt. A timer fires at most
// once per frame. Order in one step: updates by priority (equal priorities in registration order), then the
// timers by target (in the order the target first got a timer) and, per target, in scheduling order.
//
// The scheduler retains a target while the target has any timer or update.
class Scheduler : public Ref {
public:
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;
    // Updates at or below this priority belong to the engine itself and survive unscheduleAll().
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler() override;

    // Scheduling a selector the target already has changes its interval, repeat and delay and keeps its
    // elapsed time. repeat = extra fires after the first; delay < 0 means "the interval".
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    // One fire after delay (0: the next frame).
    void scheduleOnce(SEL_SCHEDULE selector, Ref* target, float delay, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // A per-frame call of selector with the frame's dt; lower priorities run first. One update per target:
    // scheduling again changes its selector and priority.
    void scheduleUpdate(SEL_SCHEDULE selector, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    // Engine work: a per-frame call of selector on target that belongs to the engine itself (scroll
    // deceleration, particles, the animation players). It runs every frame at the system priority, before
    // every update, and stays apart from the game's timers: neither unscheduleAllForTarget, unscheduleAll,
    // unscheduleUpdate nor unschedule touches it, only unscheduleEngineWork and a node's clean-up. Scheduling
    // it again changes nothing.
    void scheduleEngineWork(SEL_SCHEDULE selector, Ref* target, bool paused);
    void unscheduleEngineWork(SEL_SCHEDULE selector, Ref* target);
    void unscheduleAllEngineWorkForTarget(Ref* target);
    bool isEngineWorkScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // The game's timers and update of the target; its engine work stays.
    void unscheduleAllForTarget(Ref* target);
    // Removes every timer and update except the engine's own (engine work and updates at kPrioritySystem).
    void unscheduleAll();

    // A paused target keeps its timers and their elapsed time; they neither advance nor fire.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Runs one scheduler step (the director calls it once per frame).
    void update(float dt);

    // Timers and updates currently registered (tests and the frame benchmark).
    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct Timer;
    struct TargetEntry;
    struct UpdateEntry;

    TargetEntry* entryFor(Ref* target) const;
    TargetEntry& obtainEntry(Ref* target, bool paused);
    Timer* liveTimer(TargetEntry& entry, SEL_SCHEDULE selector) const;
    UpdateEntry* liveEngineWork(TargetEntry& entry, SEL_SCHEDULE selector) const;
    void removeEngineWork(TargetEntry& entry, UpdateEntry& work);
    void removeTimer(TargetEntry& entry, Timer& timer);
    void removeUpdate(TargetEntry& entry);
    void insertUpdate(UpdateEntry* update);
    void compact(TargetEntry* entry);
    void compactAll();
    void releaseDropped();
    void stepUpdates(float dt);
    void stepTimers(float dt);

    using EntryList = std::list<std::unique_ptr<TargetEntry>>;
    EntryList m_entries;                              // in order of each target's first timer or update
    std::unordered_map<Ref*, TargetEntry*> m_lookup;  // lookup only; never iterated
    std::vector<UpdateEntry*> m_updates;              // engine work first, then by priority and registration
    std::vector<UpdateEntry*> m_updateSnapshot;       // reused by every step
    std::vector<TargetEntry*> m_dirtyEntries;         // entries with removals made during a step
    std::vector<Ref*> m_droppedTargets;               // released once nothing iterates
    bool m_releasing = false;
    unsigned long m_updateSequence = 0;
    unsigned long m_stepNumber = 0;
    bool m_stepping = false;
};

}  // namespace engine
