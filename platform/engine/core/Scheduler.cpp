/*
 * Calls selectors on retained targets, every step or after an interval. One TargetEntry per target
 * holds its timers, its single update and its engine work; m_lookup finds it, and m_updates lists
 * updates and engine work in calling order. update() runs that list, then the timers, then the
 * removals put off meanwhile. Unscheduling marks an item, compact erases it and drops an entry
 * left empty, and releaseDropped finally lets go of the targets.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// The clock counts whole microseconds; sums of float frame deltas may fall short of an interval by less.
constexpr double kDueTolerance = 1e-6;
}  // namespace

// Time gathers in elapsed until it reaches the interval, or the delay for the first firing when
// useDelay is set. repeat counts the firings after the first: 0 fires once, 2 fires three times.
struct Scheduler::Timer {
    SEL_SCHEDULE selector = nullptr;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned int repeat = kRepeatForever;
    unsigned int timesFired = 0;
    // The step in which a callback added this timer. The timer is skipped during that step and
    // starts gathering time in the next.
    unsigned long addedInStep = 0;
    bool useDelay = false;
    bool removed = false;
};

// Serves both a target's update and its engine work. The TargetEntry owns it, while m_updates
// holds plain pointers, so it must leave that list before it is freed.
struct Scheduler::UpdateEntry {
    TargetEntry* owner = nullptr;
    SEL_SCHEDULE selector = nullptr;
    int priority = 0;
    bool engineWork = false;
    // Breaks ties between equal priorities: the one scheduled earlier runs first.
    unsigned long sequence = 0;
    unsigned long addedInStep = 0;
    bool removed = false;
};

struct Scheduler::TargetEntry {
    Ref* target = nullptr;
    std::vector<std::unique_ptr<Timer>> timers;
    std::unique_ptr<UpdateEntry> update;
    std::vector<std::unique_ptr<UpdateEntry>> engineWork;
    // The entry's own place in m_entries, which lets compact erase it without a search.
    EntryList::iterator position;
    // Holds back timers, update and engine work alike.
    bool paused = false;
    // Set while the entry waits in m_dirtyEntries, so it is queued once however many removals a
    // step brings.
    bool dirty = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    m_updates.clear();
    EntryList entries;
    // The members are emptied before any target is released, so a destructor that calls back into
    // the scheduler finds no half-destroyed entries.
    entries.swap(m_entries);
    m_lookup.clear();
    for (auto& entry : entries) entry->target->release();
}

Scheduler::TargetEntry* Scheduler::entryFor(Ref* target) const {
    auto it = m_lookup.find(target);
    return it == m_lookup.end() ? nullptr : it->second;
}

Scheduler::TargetEntry& Scheduler::obtainEntry(Ref* target, bool paused) {
    // An existing entry keeps its pause state; the paused argument counts only for a new one.
    if (TargetEntry* existing = entryFor(target)) return *existing;
    auto entry = std::make_unique<TargetEntry>();
    entry->target = target;
    entry->paused = paused;
    // One retain covers everything scheduled for the target and is given back when the entry is
    // dropped.
    target->retain();
    TargetEntry* raw = entry.get();
    raw->position = m_entries.insert(m_entries.end(), std::move(entry));
    m_lookup[target] = raw;
    return *raw;
}

Scheduler::Timer* Scheduler::liveTimer(TargetEntry& entry, SEL_SCHEDULE selector) const {
    for (auto& timer : entry.timers) {
        // Timers marked as removed do not count, so a selector unscheduled and scheduled again
        // within one step gets a new timer.
        if (!timer->removed && timer->selector == selector) return timer.get();
    }
    return nullptr;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!target || !selector) return;
    TargetEntry& entry = obtainEntry(target, paused);
    Timer* timer = liveTimer(entry, selector);
    if (!timer) {
        entry.timers.push_back(std::make_unique<Timer>());
        timer = entry.timers.back().get();
        timer->selector = selector;
        timer->addedInStep = m_stepping ? m_stepNumber : 0;
    }
    // Rescheduling a live timer restarts its firing count but keeps the elapsed time: with 0.6 s
    // gathered, a change to an interval of 0.5 without a delay makes it fire in the next step.
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->timesFired = 0;
    // A negative delay means none, so the first firing waits for the interval. A delay of 0 is a
    // real one: the timer fires in the next step that counts, even with an interval of 5.
    timer->useDelay = delay >= 0.0f;
    timer->delay = timer->useDelay ? delay : 0.0;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, -1.0f, paused);
}

void Scheduler::scheduleOnce(SEL_SCHEDULE selector, Ref* target, float delay, bool paused) {
    // The clamp keeps the delay from turning negative, which would switch it off and let the zero
    // interval decide.
    schedule(selector, target, 0.0f, 0, std::max(0.0f, delay), paused);
}

void Scheduler::removeTimer(TargetEntry& entry, Timer& timer) {
    timer.removed = true;
    compact(&entry);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    if (Timer* timer = liveTimer(*entry, selector)) removeTimer(*entry, *timer);
    releaseDropped();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    TargetEntry* entry = entryFor(target);
    return entry && liveTimer(*entry, selector);
}

void Scheduler::insertUpdate(UpdateEntry* update) {
    // Engine work runs before every update, whatever their priorities.
    auto before = [](const UpdateEntry* a, const UpdateEntry* b) {
        if (a->engineWork != b->engineWork) return a->engineWork;
        // Lower numbers run first: priorities 0, -1 and 0, added in that order, run as -1, the
        // first 0, the second 0.
        return a->priority != b->priority ? a->priority < b->priority : a->sequence < b->sequence;
    };
    m_updates.insert(std::upper_bound(m_updates.begin(), m_updates.end(), update, before), update);
}

void Scheduler::scheduleUpdate(SEL_SCHEDULE selector, Ref* target, int priority, bool paused) {
    if (!target || !selector) return;
    TargetEntry& entry = obtainEntry(target, paused);
    UpdateEntry* update = entry.update.get();
    // With an unchanged priority only the selector is swapped; the update keeps its place and can
    // still run in the current step.
    if (update && !update->removed && update->priority == priority) {
        update->selector = selector;
        return;
    }
    if (!update) {
        entry.update = std::make_unique<UpdateEntry>();
        update = entry.update.get();
        update->owner = &entry;
    } else {
        // Taken out before its priority changes, since the list must stay sorted and hold the
        // pointer once. An update unscheduled earlier in the same step is still listed here too.
        m_updates.erase(std::remove(m_updates.begin(), m_updates.end(), update), m_updates.end());
    }
    update->selector = selector;
    update->priority = priority;
    update->sequence = ++m_updateSequence;
    update->addedInStep = m_stepping ? m_stepNumber : 0;
    // Revives an update unscheduled earlier in this step; the compaction already queued then
    // leaves it alone.
    update->removed = false;
    insertUpdate(update);
}

void Scheduler::removeUpdate(TargetEntry& entry) {
    if (!entry.update || entry.update->removed) return;
    entry.update->removed = true;
    compact(&entry);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (TargetEntry* entry = entryFor(target)) removeUpdate(*entry);
    releaseDropped();
}

Scheduler::UpdateEntry* Scheduler::liveEngineWork(TargetEntry& entry, SEL_SCHEDULE selector) const {
    for (auto& work : entry.engineWork) {
        if (!work->removed && work->selector == selector) return work.get();
    }
    return nullptr;
}

void Scheduler::scheduleEngineWork(SEL_SCHEDULE selector, Ref* target, bool paused) {
    if (!target || !selector) return;
    TargetEntry& entry = obtainEntry(target, paused);
    // A target may have several pieces of engine work, but each selector only once; a repeated
    // call changes nothing.
    if (liveEngineWork(entry, selector)) return;
    entry.engineWork.push_back(std::make_unique<UpdateEntry>());
    UpdateEntry* work = entry.engineWork.back().get();
    work->owner = &entry;
    work->selector = selector;
    work->priority = kPrioritySystem;
    work->engineWork = true;
    work->sequence = ++m_updateSequence;
    work->addedInStep = m_stepping ? m_stepNumber : 0;
    insertUpdate(work);
}

void Scheduler::removeEngineWork(TargetEntry& entry, UpdateEntry& work) {
    work.removed = true;
    compact(&entry);
}

void Scheduler::unscheduleEngineWork(SEL_SCHEDULE selector, Ref* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    if (UpdateEntry* work = liveEngineWork(*entry, selector)) removeEngineWork(*entry, *work);
    releaseDropped();
}

void Scheduler::unscheduleAllEngineWorkForTarget(Ref* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (auto& work : entry->engineWork) work->removed = true;
    compact(entry);
    releaseDropped();
}

bool Scheduler::isEngineWorkScheduled(SEL_SCHEDULE selector, Ref* target) const {
    TargetEntry* entry = entryFor(target);
    return entry && liveEngineWork(*entry, selector);
}

// Engine work is left running, and as long as there is some, the entry and its retain on the
// target remain.
void Scheduler::unscheduleAllForTarget(Ref* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (auto& timer : entry->timers) timer->removed = true;
    if (entry->update) entry->update->removed = true;
    compact(entry);
    releaseDropped();
}

void Scheduler::unscheduleAll() {
    // Collected first because compact erases from m_entries, which would break a loop over it.
    std::vector<TargetEntry*> entries;
    for (auto& entry : m_entries) entries.push_back(entry.get());
    for (TargetEntry* entry : entries) {
        for (auto& timer : entry->timers) timer->removed = true;
        // Updates at kPrioritySystem or below survive, as does engine work.
        if (entry->update && entry->update->priority > kPrioritySystem) entry->update->removed = true;
    }
    for (TargetEntry* entry : entries) compact(entry);
    releaseDropped();
}

void Scheduler::pauseTarget(Ref* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    TargetEntry* entry = entryFor(target);
    return entry && entry->paused;
}

// Removals made during a step wait for its end, so the step's iteration never sees freed entries. Targets are
// released only once the structures are consistent (releaseDropped), since a release may run a destructor
// that calls back into the scheduler.
void Scheduler::compact(TargetEntry* entry) {
    if (m_stepping) {
        if (!entry->dirty) {
            entry->dirty = true;
            m_dirtyEntries.push_back(entry);
        }
        return;
    }
    entry->dirty = false;
    auto& timers = entry->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }), timers.end());
    if (entry->update && entry->update->removed) {
        // The plain pointer leaves m_updates before reset() frees the object behind it.
        m_updates.erase(std::remove(m_updates.begin(), m_updates.end(), entry->update.get()), m_updates.end());
        entry->update.reset();
    }
    auto& work = entry->engineWork;
    for (const auto& removed : work) {
        if (removed->removed)
            m_updates.erase(std::remove(m_updates.begin(), m_updates.end(), removed.get()), m_updates.end());
    }
    work.erase(std::remove_if(work.begin(), work.end(), [](const auto& w) { return w->removed; }), work.end());
    // An entry with nothing left is dropped along with its pause state, so a later schedule call
    // starts from its own paused argument.
    if (!timers.empty() || entry->update || !work.empty()) return;
    // The entry's retain passes to this list, to be given back by releaseDropped.
    m_droppedTargets.push_back(entry->target);
    m_lookup.erase(entry->target);
    m_entries.erase(entry->position);  // destroys entry
}

void Scheduler::releaseDropped() {
    if (m_releasing) return;  // the outer call picks up what a nested one would drop
    m_releasing = true;
    // Runs by index and reads the size each round, because a release may run a destructor that
    // unschedules more and appends to this list.
    for (std::size_t i = 0; i < m_droppedTargets.size(); ++i) m_droppedTargets[i]->release();
    m_droppedTargets.clear();
    m_releasing = false;
}

void Scheduler::compactAll() {
    std::vector<TargetEntry*> dirty;
    // The list is emptied first, and m_stepping must already be false, or compact would only queue
    // the entries again.
    dirty.swap(m_dirtyEntries);
    for (TargetEntry* entry : dirty) compact(entry);
}

void Scheduler::stepUpdates(float dt) {
    // Iterates over a copy, since callbacks may insert into m_updates. The pointers stay valid
    // because nothing is freed during a step.
    m_updateSnapshot = m_updates;
    for (UpdateEntry* update : m_updateSnapshot) {
        TargetEntry* entry = update->owner;
        // Checked as each item's turn comes, so a callback can pause or unschedule those behind it
        // within the same step.
        if (update->removed || entry->paused || update->addedInStep == m_stepNumber) continue;
        Ref* target = entry->target;
        target->retain();
        (target->*(update->selector))(dt);
        target->release();
    }
    m_updateSnapshot.clear();
}

void Scheduler::stepTimers(float dt) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        TargetEntry* entry = it->get();
        // An index rather than an iterator, because a callback may add timers to this vector and
        // move its storage.
        for (std::size_t i = 0; i < entry->timers.size(); ++i) {
            // Checked before each timer: a callback that pauses its own target also stops the
            // target's remaining timers in this step.
            if (entry->paused) break;
            Timer* timer = entry->timers[i].get();
            if (timer->removed || timer->addedInStep == m_stepNumber) continue;
            timer->elapsed += dt;
            double due = timer->useDelay ? timer->delay : timer->interval;
            // For an interval of 1, 0.9999995 s already counts as due.
            if (timer->elapsed + kDueTolerance < due) continue;
            float firedDt = static_cast<float>(timer->elapsed);
            // The overshoot is discarded and a timer fires at most once per step: at an interval
            // of 0.1, a step of 0.25 gives one call with 0.25, and the next wait is again a full
            // 0.1.
            timer->elapsed = 0;
            timer->useDelay = false;
            ++timer->timesFired;
            // Removed before the last call, so the callback sees the timer as unscheduled and may
            // schedule the same selector anew. Being within a step, this only marks it, and the
            // timer stays readable below.
            if (timer->repeat != kRepeatForever && timer->timesFired > timer->repeat) removeTimer(*entry, *timer);
            Ref* target = entry->target;
            target->retain();
            (target->*(timer->selector))(firedDt);
            target->release();
        }
    }
}

void Scheduler::update(float dt) {
    // Raised before any callback, so what was added in an earlier step no longer matches and takes
    // part.
    ++m_stepNumber;
    m_stepping = true;
    stepUpdates(dt);
    stepTimers(dt);
    m_stepping = false;
    compactAll();
    releaseDropped();
}

std::size_t Scheduler::timerCount() const {
    std::size_t count = 0;
    for (const auto& entry : m_entries) {
        // Paused timers count; those marked for removal in the current step do not.
        count += std::count_if(entry->timers.begin(), entry->timers.end(), [](const auto& t) { return !t->removed; });
    }
    return count;
}

std::size_t Scheduler::updateCount() const {
    // Engine work shares this list and is counted as well.
    return std::count_if(m_updates.begin(), m_updates.end(), [](const UpdateEntry* u) { return !u->removed; });
}

}  // namespace engine
