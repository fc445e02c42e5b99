/*
 * Listens for one notification name from construction to destruction and keeps every posted object
 * retained until a reset or its own end.
 */
#include "engine/notify/NotificationCounter.h"

#include "engine/notify/NotificationCenter.h"

namespace engine {

NotificationCounter* NotificationCounter::create(const std::string& name) {
    auto* counter = new NotificationCounter(name);
    counter->autorelease();
    return counter;
}

NotificationCounter::NotificationCounter(std::string name) : m_name(std::move(name)) {
    NotificationCenter::getInstance()->addObserver(this, callfuncO_selector(NotificationCounter::onNotification),
                                                   m_name);
}

NotificationCounter::~NotificationCounter() {
    // Asking for the existing centre avoids creating a new one just to unregister.
    if (auto* center = NotificationCenter::existingInstance()) center->removeAllObservers(this);
    reset();
}

void NotificationCounter::reset() {
    for (Ref* object : m_objects) {
        if (object) object->release();
    }
    m_objects.clear();
}

void NotificationCounter::onNotification(Ref* object) {
    safeRetain(object);
    // Null objects are stored too, so three posts make three entries even if one carried nothing.
    m_objects.push_back(object);
}

}  // namespace engine
