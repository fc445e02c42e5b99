/*
 * Keeps one entry per target with its action slots, and steps them on each update(). A list holds
 * the entries in order and a map finds them by target, so both must change together. Removal goes
 * in stages: the slot is flagged and its action stopped, compact() erases flagged slots and empty
 * entries, and releaseDropped() gives up the references last. Loops that call step() or stop()
 * raise m_iterating, so callbacks can add and remove without erasing under them.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/node/Node.h"

namespace engine {

struct ActionManager::Slot {
    Action* action = nullptr;  // retained
    unsigned long addedInStep = 0;
    bool removed = false;
};

struct ActionManager::TargetEntry {
    Node* target = nullptr;  // retained
    std::vector<Slot> slots;
    // The entry's own place in m_entries, so compact() can erase it without a search; list
    // iterators survive other insertions and erasures.
    EntryList::iterator position;
    bool paused = false;
    // Set while the entry waits in m_dirtyEntries, so it is queued once; a second listing could
    // compact an entry already destroyed.
    bool dirty = false;

    unsigned int liveCount() const {
        return static_cast<unsigned int>(
            std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.removed; }));
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    EntryList entries;
    // List and map are emptied first, so a destructor that calls back during the releases finds no
    // entry for its target.
    entries.swap(m_entries);
    m_lookup.clear();
    for (auto& entry : entries) {
        for (Slot& slot : entry->slots) slot.action->release();
        entry->target->release();
    }
}

ActionManager::TargetEntry* ActionManager::entryFor(Node* target) const {
    auto it = m_lookup.find(target);
    return it == m_lookup.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    TargetEntry* entry = entryFor(target);
    if (!entry) {
        auto created = std::make_unique<TargetEntry>();
        created->target = target;
        // Counts for a new entry only; a target that already has one keeps its current paused
        // state.
        created->paused = paused;
        target->retain();
        entry = created.get();
        entry->position = m_entries.insert(m_entries.end(), std::move(created));
        m_lookup[target] = entry;
    }
    action->retain();
    // Stored before it starts, so calls made from startWithTarget() already find it. Added during
    // step 7 it carries 7 and is first stepped in step 8; 0 never matches a step.
    entry->slots.push_back(Slot{action, m_stepping ? m_stepNumber : 0, false});
    action->startWithTarget(target);
}

void ActionManager::removeSlot(TargetEntry& entry, Slot& slot) {
    if (slot.removed) return;
    slot.removed = true;
    // The flag is set before stop(), so a nested removal passes this slot over. stop() may add
    // slots and move the vector: slot must not be used after it.
    slot.action->stop();
    compact(&entry);
    releaseDropped();
}

void ActionManager::removeAllActions() {
    ++m_iterating;
    // With m_iterating raised the inner calls only queue entries; erasing one here would break
    // this loop.
    for (auto& entry : m_entries) removeAllActionsFromTarget(entry->target);
    if (--m_iterating == 0) compactAll();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    // stop() of one action may stop others or run new ones: compaction waits until the loop is over.
    ++m_iterating;
    // The size is read anew on each pass, so actions that a stop() adds to this target are removed
    // too.
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].removed) continue;
        entry->slots[i].removed = true;
        entry->slots[i].action->stop();
    }
    compact(entry);
    if (--m_iterating == 0) compactAll();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetEntry* entry = entryFor(action->getOriginalTarget());
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action == action && !entry->slots[i].removed) {
            removeSlot(*entry, entry->slots[i]);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (!entry->slots[i].removed && entry->slots[i].action->getTag() == tag) {
            removeSlot(*entry, entry->slots[i]);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    TargetEntry* entry = entryFor(target);
    if (!entry) return nullptr;
    for (const Slot& slot : entry->slots) {
        // A flagged slot can stay in the vector until compaction, so it is passed over.
        if (!slot.removed && slot.action->getTag() == tag) return slot.action;
    }
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    TargetEntry* entry = entryFor(target);
    return entry ? entry->liveCount() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an entry nothing is remembered: a later first action takes the paused value given to
    // addAction().
    if (TargetEntry* entry = entryFor(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    TargetEntry* entry = entryFor(target);
    return entry && entry->paused;
}

// Removals made during a step (or during a stop() cascade) wait until nothing iterates the slots.
void ActionManager::compact(TargetEntry* entry) {
    if (m_iterating > 0) {
        if (!entry->dirty) {
            entry->dirty = true;
            m_dirtyEntries.push_back(entry);
        }
        return;
    }
    entry->dirty = false;
    auto& slots = entry->slots;
    for (const Slot& slot : slots) {
        if (slot.removed) m_dropped.push_back(slot.action);
    }
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }), slots.end());
    // An action added since the removal keeps the entry alive, with its paused state and its
    // reference to the target.
    if (!slots.empty()) return;
    m_dropped.push_back(entry->target);
    m_lookup.erase(entry->target);
    m_entries.erase(entry->position);  // destroys entry
}

// Destructors run by these releases may call back into the manager; the structures are consistent by now.
void ActionManager::releaseDropped() {
    if (m_releasing) return;  // the outer call picks up what a nested one would drop
    m_releasing = true;
    // Goes by index, since a release may lead compact() to append to m_dropped and move the
    // vector.
    for (std::size_t i = 0; i < m_dropped.size(); ++i) m_dropped[i]->release();
    m_dropped.clear();
    m_releasing = false;
}

void ActionManager::compactAll() {
    std::vector<TargetEntry*> dirty;
    dirty.swap(m_dirtyEntries);
    for (TargetEntry* entry : dirty) compact(entry);
    releaseDropped();
}

void ActionManager::update(float dt) {
    ++m_stepNumber;
    m_stepping = true;
    ++m_iterating;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        TargetEntry* entry = it->get();
        if (entry->paused) continue;
        Node* target = entry->target;
        target->retain();
        // A step that pauses its own target ends the turn: the slots after it wait for a resume.
        for (std::size_t i = 0; i < entry->slots.size() && !entry->paused; ++i) {
            if (entry->slots[i].removed || entry->slots[i].addedInStep == m_stepNumber) continue;
            Action* action = entry->slots[i].action;
            action->retain();
            action->step(dt);
            // The step may have stopped the action or added slots (which may move the vector).
            Slot& slot = entry->slots[i];
            // Erasing is deferred during the loop, so index i still names the same action. One
            // removed by its own step has already had its stop().
            if (!slot.removed && action->isDone()) {
                slot.removed = true;
                action->stop();
                compact(entry);
            }
            action->release();
        }
        target->release();
    }
    m_stepping = false;
    if (--m_iterating == 0) compactAll();
}

std::size_t ActionManager::runningActionCount() const {
    std::size_t count = 0;
    for (const auto& entry : m_entries) count += entry->liveCount();
    return count;
}

}  // namespace engine
