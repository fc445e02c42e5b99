/*
 * Keeps the names of the watched notifications as they are posted. Each name gets its own
 * Observer, because the callback is handed only a Ref and could not tell which notification
 * arrived. The observers write into their owner's list, and the destructor unregisters them before
 * they are freed.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/notify/NotificationCenter.h"

namespace hosttest {

// Counts the posts of the notifications it observes, in order.
class NotificationRecorder : public engine::Ref {
public:
    explicit NotificationRecorder(std::vector<std::string> names) : m_names(std::move(names)) {
        for (const std::string& name : m_names) {
            m_observing.push_back(std::make_unique<Observer>(this, name));
            engine::NotificationCenter::getInstance()->addObserver(m_observing.back().get(),
                                                                   callfuncO_selector(Observer::received), name);
        }
    }
    ~NotificationRecorder() override {
        // The centre may already be gone, and then there is nothing to unregister from.
        if (engine::NotificationCenter* centre = engine::NotificationCenter::existingInstance()) {
            for (const auto& observer : m_observing) centre->removeAllObservers(observer.get());
        }
    }
    const std::vector<std::string>& posts() const { return m_posts; }
    void clear() { m_posts.clear(); }

private:
    struct Observer : engine::Ref {
        Observer(NotificationRecorder* owner, std::string name) : owner(owner), name(std::move(name)) {}
        void received(engine::Ref*) { owner->m_posts.push_back(name); }
        NotificationRecorder* owner;
        std::string name;
    };

    std::vector<std::string> m_names;
    // The centre is given raw pointers, so each observer is allocated separately and keeps its
    // address when the vector grows.
    std::vector<std::unique_ptr<Observer>> m_observing;
    std::vector<std::string> m_posts;
};

}  // namespace hosttest
