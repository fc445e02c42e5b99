#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Test aid: observes one name, counts its posts and keeps (retains) the objects posted with it.
class NotificationCounter : public Ref {
public:
    static NotificationCounter* create(const std::string& name);
    ~NotificationCounter() override;

    const std::string& name() const { return m_name; }
    int count() const { return static_cast<int>(m_objects.size()); }
    // The posted objects in order; null entries for posts without one.
    const std::vector<Ref*>& objects() const { return m_objects; }
    void reset();

private:
    explicit NotificationCounter(std::string name);
    void onNotification(Ref* object);

    std::string m_name;
    std::vector<Ref*> m_objects;
};

}  // namespace engine
