/*
 * Keeps one ordered list of observers and calls the matching ones during the post itself. List
 * entries are shared with the snapshot of a running post, so removing an observer takes two steps:
 * flagging the entry, which such a snapshot sees, and erasing it from the list.
 */
#include "engine/notify/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* s_instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!s_instance) s_instance = new NotificationCenter();
    return s_instance;
}

NotificationCenter* NotificationCenter::existingInstance() {
    return s_instance;
}

void NotificationCenter::destroyInstance() {
    delete s_instance;
    // Cleared so that existingInstance answers null and the next getInstance makes a fresh centre.
    s_instance = nullptr;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender) {
    // The sender is not part of the duplicate check: a target listening to a name from one sender
    // cannot add a second sender for that name.
    if (!target || !selector || hasObserver(target, name)) return;
    target->m_hasObserved = true;
    m_observers.push_back(std::make_shared<Observer>(Observer{target, selector, name, sender}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    auto it = std::find_if(m_observers.begin(), m_observers.end(),
                           [&](const auto& o) { return o->target == target && o->name == name; });
    if (it == m_observers.end()) return;
    (*it)->removed = true;
    // Drops only the list's share; a running post may still hold the entry.
    m_observers.erase(it);
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int count = 0;
    for (auto& observer : m_observers) {
        if (observer->target != target) continue;
        observer->removed = true;
        ++count;
    }
    // One pass after flagging keeps the remaining observers in registration order.
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const auto& o) { return o->removed; }),
                      m_observers.end());
    return count;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A handler may remove itself or others, or add observers; the snapshot keeps the walk valid, the removed
    // flag keeps a removed observer from being called, and late additions miss this post.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& observer : m_observers) {
        // An observer without a sender hears every post of the name; one with a sender misses
        // posts whose object is null.
        if (observer->name == name && (!observer->sender || observer->sender == object)) snapshot.push_back(observer);
    }
    if (snapshot.empty()) return;
    // Keeps the object alive through the loop even if a handler releases it.
    safeRetain(object);
    for (const auto& observer : snapshot) {
        // A handler may post again; that inner post finishes before the next observer here is
        // called.
        if (!observer->removed) (observer->target->*observer->selector)(object);
    }
    if (object) object->release();
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const auto& o) { return o->target == target && o->name == name; });
}

}  // namespace engine
