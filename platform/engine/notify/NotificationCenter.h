#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"

namespace engine {

// Named broadcasts between objects that do not know each other. Delivery is synchronous and in registration
// order. Observers are not retained; an object's registrations end with it (the base object's destructor
// removes them).
class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    static void destroyInstance();
    // The centre when one exists, without creating it (for observers going away after a full reset).
    static NotificationCenter* existingInstance();

    // An observer with a non-null sender gets only the posts of that sender; a second registration of the same
    // target and name is ignored.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Answers how many registrations were removed.
    int removeAllObservers(Ref* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    bool hasObserver(const Ref* target, const std::string& name) const;
    std::size_t observerCount() const { return m_observers.size(); }

private:
    struct Observer {
        Ref* target;
        SEL_CallFuncO selector;
        std::string name;
        Ref* sender;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> m_observers;
};

}  // namespace engine
